#pragma once
// Every bound of the RTF codec, each named once with its reason.  A hostile or damaged file cannot
// make the reader hold more than these, nor the window that shows what it read.  The reader checks
// them all in one place (RtfReader::fault), both while reading and when it is done.
#include <QtGlobal>

#include <cstddef>

namespace kv {

// What the reader keeps of a file (everything but the groups it skips and the bytes of its pictures,
// which have bounds of their own below), in bytes: past this the file is refused.
inline constexpr qsizetype kMaxRtfBytes = 32LL * 1024 * 1024;

// The text area of the page a document is printed on (A4 upright, 15 mm margins all round), in the
// document's pixels (96 a inch).  A picture is shown, and printed, no larger than this: a photo
// inserted at its own size would otherwise need a scroll bar and be cut on paper.
inline constexpr double kPageTextWidth = (210.0 - 2 * 15) / 25.4 * 96;
inline constexpr double kPageTextHeight = (297.0 - 2 * 15) / 25.4 * 96;
// Totals over all pictures of one file, past any of which the file is refused:
// - pixels the decoders go over, which is what reading the pictures takes time for: forty photos of
//   12 million pixels each pass (at most a few seconds), a few hundred million-pixel pictures do too;
inline constexpr long long kMaxPictureSourcePixels = 640LL * 1000 * 1000;
// - the processor time decoding the pictures takes, counted from what each picture's headers say
//   (format, pixels, bytes a pixel, scans, the file's bytes) in microseconds as measured here
//   (pictureDecodeWork), so that a file's pictures open, or are refused, the same on a slow or busy
//   machine as on an idle one.  Forty photos from a phone count about a second; forty 16-bit PNGs of
//   4000 × 4000 pixels would take half a minute.  It is charged against kMaxOpenMilliseconds too.
inline constexpr double kMaxPictureDecodeWork = 2.5e6;
// - memory of the pictures as kept (each decoded no larger than it is shown, a page's text area at
//   most), and of any one picture while it is decoded (a PNG or GIF is decoded whole, then scaled);
inline constexpr long long kMaxPictureBytes = 256LL * 1024 * 1024;
// - the pictures' own bytes, which the document keeps to save them again as they came.  In hex, as a
//   file holds them, they take twice as much: with the text bound above this keeps every file the
//   writer makes below kMaxRtfFileBytes.  Thirty photos of 1.2 MB and ten of 4 MB take 76 MB.
inline constexpr qsizetype kMaxPictureDataBytes = 100LL * 1024 * 1024;
// A JPEG or PNG file inserted into a document is kept, and saved, as its own bytes up to this size
// (what a camera of 40 million pixels writes); a larger one is kept as the picture it shows.
inline constexpr qsizetype kMaxKeptPictureBytes = 16LL * 1024 * 1024;

// Pictures in one file, however small: past this many the file is refused.  Each costs the reading
// and the layout some 50 microseconds and a few kilobytes: 160,000 one-pixel pictures in a 31 MB file
// held the window over six seconds and took 450 MB.  No worksheet needs more.
inline constexpr int kMaxPictures = 10000;

// Scans of one JPEG picture.  The decoder goes over the whole picture once per scan; encoders write
// about ten, and 100 keeps a picture with hundreds of (legal but useless) scans from holding the
// window for half a minute.
inline constexpr int kMaxJpegScans = 100;

// Paragraphs, pictures and runs of differently formatted text: past this many the file is refused.  Each
// costs the reading about 6 microseconds and every layout about 4 more: 900,000 runs of one character
// held the window 12 seconds before it showed them.  At this many, reading and laying out take about
// two seconds; a worksheet of a hundred pages holds a few thousand.
inline constexpr long long kMaxRtfPieces = 200000;

// Typefaces the text is set in, each in a size and weight of its own: past this many the file is
// refused.  Laying text out looks each one up among the system's fonts the first time it is used,
// which costs about a millisecond, and more as more are held: 20,000 of them in a 400 KB file held
// the layout twelve seconds.  No document needs more.
inline constexpr std::size_t kMaxTypefaces = 1000;

// Type sizes above this, in points, are shown at it: a character larger cannot stand on a page.
inline constexpr int kMaxTypePoints = 400;

// A document whose height once laid out at kLayoutWidth, estimated as it is read and then measured,
// passes this is refused.  The text box stops answering for good once a document is laid out past
// about 8.4 million pixels (the limit of its layout's fixed-point numbers).
inline constexpr double kMaxLaidOutHeight = 6.0e6;
// The narrowest width, in pixels, the text box wraps its text to: about the text width of an A4 page.
// A narrower box keeps this width and scrolls sideways, so a document judged at this width (open and
// save alike, whatever the window's width) is never laid out taller than it was judged.
inline constexpr double kLayoutWidth = 600;

// Characters in one paragraph: past this the file is refused.  The box lays a paragraph out at once,
// and one line of it may hold the whole paragraph (one letter under a million combining accents), so
// its length is what the window stalls for whenever it lays the text out again: the costliest text
// measured (combining accents) takes 3.5 microseconds a character in the box and 7.5 in the check
// before a document is shown, under a second and two at this length.  No worksheet's paragraph
// comes near it.
inline constexpr long long kMaxParagraphChars = 200000;
// Thai characters in a row, with no other character between them: past this many the file is
// refused.  Breaking Thai text into lines looks words up in a dictionary over each such run as a
// whole, in time quadratic in its length: 800,000 of them held the reader four seconds and every
// layout as long again, 1.9 million over twenty.  This many take 2 milliseconds; Thai writing puts a
// space between phrases.
inline constexpr qsizetype kMaxThaiRun = 20000;
// Characters of one cluster, which a line never breaks (a letter with its accents): past this the
// file is refused.  The text is shaped a cluster at a time and a cluster costs more than its length
// once it is long: one letter under 100,000 accents took 0.4 to 3 seconds to lay out, under 1.9
// million 14 seconds in one line.  No script puts more than a handful of marks on a letter.
inline constexpr long long kMaxClusterChars = 1000;
// Characters in the whole document: past this the file is refused.  The text box lays out every
// character, however small its type: 19 million of them in small type held the window nine seconds
// and took 230 MB.
inline constexpr long long kMaxDocumentChars = 2000000;
// A paragraph holding a run this long without a place to break a line is laid out breaking
// anywhere: breaking at word boundaries costs time quadratic in the run's length.
inline constexpr int kLongUnbrokenRun = 2000;

// Files above this size are not read at all.  Below it, what the reader keeps is bounded by
// kMaxRtfBytes and the pictures' bounds, and what it skips (a second copy of each picture for older
// readers, which an office suite writes as an uncompressed bitmap in hex: 157 MB beside one phone
// photo) is not kept and counts against no bound of what a document holds: the file is read mapped
// into memory and the copy passed over at memory speed, its time counted (kPassOverWork).
inline constexpr qsizetype kMaxRtfFileBytes = 4096LL * 1024 * 1024;
// Passing over one byte of a skipped group, in microseconds of processor time as counted against
// kMaxOpenMilliseconds: the file's pages are mapped in as they are read, about 1.4 nanoseconds a
// byte on the slowest machine measured (a virtual one; memory speed elsewhere).  Eight phone photos'
// copies count two and a half seconds; a book of two dozen is refused as taking too long.
inline constexpr double kPassOverWork = 0.002;
// The writer puts picture bytes in hex, a line break after each 64: the largest file it makes (its
// pictures' bytes at their bound, what else it keeps at its own) is still read.
static_assert(2 * kMaxPictureDataBytes + kMaxPictureDataBytes / 32 + kMaxRtfBytes < kMaxRtfFileBytes);

// Paragraph indents (left, right, first line) and the spacing above and below a paragraph, in twips,
// are held to these: larger ones leave no room on a line for a character, or a page for a line.
inline constexpr int kMaxIndentTwips = 3000;
inline constexpr int kMaxSpacingTwips = 1440;
// A paragraph's line spacing (\sl) is held to lines this tall, in twips (two inches: room to write
// an answer in any hand), and, as a multiple of single spacing (\slmult1), to this many lines.
inline constexpr int kMaxLineTwips = 2880;
inline constexpr int kMaxLineMultiple = 10;

// The width of a tab stop in the text box, in pixels: a tab moves the line on to the next one.
inline constexpr double kTabStopPixels = 80;

// Reading a file and checking its layout off-screen before it enters the window (打开文件, and the
// check of what 保存文件 would write) may take this long together, in milliseconds of the window
// thread's processor time (at the normal build's pace in a checked build).  Reading past it stops and
// refuses the file, and so does a check that runs past it: what the check could not finish the box
// could not either.  The check reads the clock between lines, so it may run over by one line, which
// kMaxParagraphChars bounds.  Processor time, not the wall clock, so that a busy machine does not
// refuse a document it opens when idle; the box's own layout, which comes after, is bounded by the
// work counted below, not by a clock.
inline constexpr int kMaxOpenMilliseconds = 4000;

// The work of laying a document out, counted from the document itself in microseconds of processor
// time as measured here for each kind of content, so that a document is accepted or refused for what
// it is, not for how busy the machine is.  The box lays the whole document out again at each width it
// is given (and the check before it once more): a document whose layout would pass kMaxLayoutWork is
// refused, so reading, the check and the box's layout together stay within about four seconds, and
// a later change of width within two.  Per character, as the box lays it out (a change of width
// included): most scripts (Chinese, Latin, Arabic, Devanagari: 0.1 to 0.75); Thai, Lao, Khmer and
// Myanmar, whose lines are broken with a dictionary (1.0 to 1.4); accents and joiners stacked on a
// letter (up to 5 in long clusters: 400,000 of them took two seconds at each width).  Per paragraph and per run of
// differently formatted text; per picture; per typeface, looked up among the system's fonts once.
// The largest worksheets (two million Chinese characters) stay within it.
inline constexpr double kCharacterWork = 0.75;
inline constexpr double kDictionaryCharacterWork = 2.0;
inline constexpr double kMarkWork = 5.0;
inline constexpr double kRunWork = 3.5;
inline constexpr double kPictureWork = 50;
inline constexpr double kTypefaceWork = 500;
inline constexpr double kMaxLayoutWork = 1.5e6;

// Groups nested deeper than this are counted, not kept, so the reader's memory stays bounded: no
// document needs more.
inline constexpr std::size_t kMaxRtfDepth = 1000;
// Entries of the font and of the colour table: more are read past, not kept.
inline constexpr std::size_t kMaxRtfTableEntries = 4096;
// A list has nine levels in RTF; a level's text (\leveltext) a number between a few signs.  More
// levels, and longer texts, are no list the document can keep: counted as lost, not kept.  Lists
// and the lists paragraphs name are entries of the file's tables (kMaxRtfTableEntries each).
inline constexpr int kMaxListLevels = 9;
// Items of one list.  The text document numbers a list's items by their places among all of them
// and marks every item again whenever one joins, so a list costs time quadratic in its length (2000
// items take 50 milliseconds to read, 5000 half a second, 20,000 fourteen seconds): a bulleted list
// goes on past this as a list of its own, drawn alike; a numbered one's further items keep their
// numbers as text, counted as numbering the document cannot draw.  No worksheet numbers more.
inline constexpr int kMaxListItems = 2000;
inline constexpr int kMaxLevelText = 32;
// Characters of a field's code kept to tell what the field was: its first word is all that counts.
inline constexpr qsizetype kMaxFieldCode = 64;

}  // namespace kv
