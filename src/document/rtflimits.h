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
//   (format, pixels, bytes a pixel, scans, the file's bytes) in microseconds, with the weights below
//   (pictureDecodeWork), so that a file's pictures open, or are refused, the same on a slow or busy
//   machine as on an idle one.  Twenty phone photos (all the bytes kept below allow) count about a
//   second and a half; forty 16-bit PNGs of 4000 × 4000 pixels would take a minute.  The reading
//   leaves the decoding's time out of its clock: this count alone bounds it.
inline constexpr double kMaxPictureDecodeWork = 2.5e6;
// The weights of that count, in nanoseconds.  Each was measured with `make bench` (bench_pictures
// prints every kind's count beside its decoding, the best of three, in processor time) on pictures of
// 1 to 12 million pixels while other builds and tests kept the machine busy (a load of ten on eight
// processors), and set at least half again above it, so that the count stays at or above the
// decoding on a busy machine:
// - each pixel given (converted and, where smaller than decoded, scaled once more: 1 to 1.5 ns); of a
//   picture given in fewer or more than 32 bits a pixel (one bit, grey, a palette, 16 bits a channel),
//   thinned to twice the size each way and then scaled (a 5600² one-bit PNG shown a page wide: 10 ms
//   of its 15 for 460,000 pixels given);
inline constexpr double kDecodedPixelWork = 2.0;
inline constexpr double kThinnedPixelWork = 30.0;
// - a JPEG: each byte of its file (the entropy-coded data: 9.5 to 10.5 ns measured on photos of a
//   phone and of a camera) and each pixel at the eighths its decoder scales by (the inverse transform
//   and the colours: 4 to 5 ns); decoded in several scans, each pixel of the whole picture once more
//   per scan (its coefficients: 0.8 to 1.0 ns a scan);
inline constexpr double kJpegByteWork = 14.0;
inline constexpr double kJpegPixelWork = 8.0;
inline constexpr double kJpegScanPixelWork = 1.6;
// - an arithmetic-coded JPEG (SOF9 to SOF15): each byte of its file in place of the weight above
//   (90 to 150 ns measured), and each pixel once more (its decoder makes a decision for every
//   coefficient, however few bytes code them);
inline constexpr double kJpegArithmeticByteWork = 180.0;
inline constexpr double kJpegArithmeticPixelWork = 50.0;
// - a PNG: each pixel and each byte of a pixel as its header gives it (unfiltered and converted:
//   from 0.5 ns a pixel for a one-bit picture of one colour to 17 for RGBA, 16-bit ones within the
//   same rule), interlaced dearer by this factor (seven passes: 1.6 measured), and each byte of the
//   file (inflated: 3 ns);
inline constexpr double kPngPixelWork = 2.5;
inline constexpr double kPngByteWork = 5.0;
inline constexpr double kPngInterlacedFactor = 1.7;
inline constexpr double kPngFileByteWork = 4.5;
// and each chunk the decoder is given (read, checked and inflated on its own: 100 to 190 ns measured
// on chunks of one byte);
inline constexpr double kPngChunkWork = 250.0;
// - a GIF: each pixel its first frame covers (its decoder writes each into a 32-bit picture through
//   the colour table: 16 ns measured, 33 while the machine was busier still);
inline constexpr double kGifPixelWork = 30.0;
//   and each pixel its codes stand for, which the decoder goes over one by one also past the frame's
//   end (2.2 to 4.5 ns measured: a 16 × 16 GIF whose codes stand for 4 billion pixels took 17 s);
inline constexpr double kGifCodedPixelWork = 8.0;
// - a BMP, or anything else: each pixel (3 ns measured on a 24-bit BMP, whose decoding is mostly
//   moving memory and slows most on a busy machine) and each byte of the file; a BMP coded in runs
//   each byte of its file at its own weight (its decoder reads runs a byte at a time: 26 to 33 ns a
//   byte measured).
inline constexpr double kBitmapPixelWork = 8.0;
inline constexpr double kFileByteWork = 1.5;
inline constexpr double kRunLengthByteWork = 45.0;
// - a PBM, PGM or PPM in text (P1 to P3): each byte of its file, whose decoder reads its numbers a
//   character at a time (14 to 17 ns a byte measured on pictures of a million pixels, 28 to 32 while
//   the machine was busier; a text PPM takes 11 bytes a pixel: 160 to 320 ns a pixel), in place of
//   the weight of a file's byte above.
inline constexpr double kTextPictureByteWork = 45.0;
// - each byte of memory a picture is decoded into whole (a PNG, GIF or BMP before it is scaled, a
//   JPEG's coefficients when it comes in several scans) where it is more than the allocator keeps for
//   the next picture (it hands out a block that large fresh from the system each time): the system
//   gives it page by page as it is first written, which on a busy virtual machine costs more than
//   the decoding (3 ns a byte measured idle, 7 to 11 under a load of 20: a 4000 × 3000 PNG, 48 MB
//   decoded, took 650 to 1000 ms where its pixels and bytes count 330).
inline constexpr double kFreshMemoryWork = 8.0;
inline constexpr double kReusedMemoryBytes = 32.0 * 1024 * 1024;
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
// A picture file 插入对象 reads, in bytes: past any picture the document's memory for pictures
// (kMaxPictureBytes) could hold decoded, and told from the file's size before it is mapped or read.
inline constexpr qsizetype kMaxPictureFileBytes = 256LL * 1024 * 1024;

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
// Characters in the whole document, as documentCharacters counts them (its text and its lists'
// numbers, not its paragraph marks or pictures): past this a file is refused, and so is an edit.  The
// text box lays out every character, however small its type: 19 million of them in small type held
// the window nine seconds and took 230 MB.  This many, each at kCharacterWork, with as many pieces as
// kMaxRtfPieces allows, fill the work of one layout (kMaxLayoutWork) and no more.
inline constexpr long long kMaxDocumentChars = 1000000;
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
// Reading one hex digit of a picture into its bytes, and passing over one character of white space
// among its digits, in microseconds as counted against kMaxOpenMilliseconds: every byte the reader
// passes over is charged, so that a file is decided within that time whatever its size.  Measured
// on a busy machine (a load of fifteen to thirty on eight processors): 2.5 to 3.8 nanoseconds a digit
// in lines of 128 (the bytes' memory first touched included), 2.2 a blank in a long run of them and
// up to 6.6 for blanks between single digits.  A picture's digits at their bound (twice
// kMaxPictureDataBytes) count a second.
inline constexpr double kPictureDigitWork = 0.005;
inline constexpr double kPictureSpaceWork = 0.010;
// Letters of a control word, and digits of its number, read as one word or number in one step of
// the reading (RTF's own words are at most 32 letters, its numbers 32-bit; a damaged file's longer run
// is one word the reader does not know, or a number out of range).  Past this the letters or digits
// are read as text, or passed over, each bounded and charged as such: a step stays short, and no
// word is copied whole, however long the run.
inline constexpr qsizetype kMaxControlWordRun = 1024 * 1024;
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

// The backstop behind the counts, in milliseconds of the window thread's processor time (at the
// normal build's pace in a checked build), for each of the two steps before a file enters the window
// (打开文件, and the check of what 保存文件 would write): reading it, and checking its layout
// off-screen.  The counts decide: a picture's decoding is bounded by its count and left out of the
// reading's clock, and so is the window's own work on each picture counted (asking a worker, taking
// the answers, placing the picture), which kMaxPictures bounds and a busy machine inflates; what the
// reading passes over (a picture's hex digits, a skipped group) is charged to it by its length, in
// place of what the clock finds; the clock stops only the work no count covers (control words and
// text, which within kMaxRtfBytes take well under a second).  Of 10,000 small pictures the clock
// finds 20 to 90 ms (at loads of 10 to 40 on eight processors, sixteen busy processes among them); the
// twenty phone photos charge it a second, their hex digits counted, and the clock finds 15 ms more.  A refusal for this time is said as the limit
// it is (OutOfTime), never as a verdict on the file.  A file that
// passes over more than this allows (a gigabyte or two) is refused for it.  The check lays out what
// kMaxLayoutWork admitted, a second and a half at most, so this stands well above it, and a busy
// machine that slows the check twofold still gets the same verdict.  What the check could not finish in it the
// box could not either.  The check reads the clock between lines, so it may run over by one line,
// which kMaxParagraphChars bounds.
inline constexpr int kMaxOpenMilliseconds = 4000;

// The work of laying a document out, counted from the document itself in microseconds of processor
// time for each kind of content, so that a document is accepted or refused for what it is, not for
// how busy the machine is.  The box lays the whole document out again at each width it is given (and
// the check before it once more): a document whose layout would pass kMaxLayoutWork is refused, so
// that each of those layouts stays within about a second and a half.  Each weight was measured with
// `make bench` (bench_pictures prints every kind's count beside one layout of the box at
// kLayoutWidth, the best of three, in processor time) while other builds and tests kept the machine
// busy, and set well above it:
// - a character as the box lays it out, most scripts (Latin 0.2, Arabic 0.21, Devanagari 0.26
//   measured; Chinese 0.26 in short paragraphs, but in one long paragraph 0.46 to 0.71 at a load of
//   three to ten on eight processors, and up to 0.55 at a load of fifteen to twenty-five);
inline constexpr double kCharacterWork = 0.9;
// - a character of the scripts whose lines are broken by looking words up in a dictionary (Thai, Lao,
//   Khmer, Myanmar: Thai 0.87 measured);
inline constexpr double kDictionaryCharacterWork = 2.0;
// - an accent or joiner stacked on a letter (0.5 measured in short clusters; long ones cost more:
//   400,000 of them in clusters of a thousand took two seconds at each width);
inline constexpr double kMarkWork = 5.0;
// - a paragraph, and a run of differently formatted text in it (1.1 and 1.6 measured), and each pair
//   of runs in one paragraph, which the box sets side by side (6,000 runs in a paragraph took 40 ms,
//   60,000 four seconds: 1.1 ns a pair);
inline constexpr double kRunWork = 3.5;
inline constexpr double kRunPairWork = 0.002;
// - a picture (its line and its place: 50 measured with its first drawing);
inline constexpr double kPictureWork = 50;
// - a typeface, looked up among the system's fonts once (about a millisecond the first time).
inline constexpr double kTypefaceWork = 500;
inline constexpr double kMaxLayoutWork = 1.6e6;
// Text within the bounds on characters and on paragraphs and runs (kMaxRtfPieces), in paragraphs of
// a few dozen runs, is within the work of a layout: a document of ordinary text is refused, if at
// all, for its characters or its pieces, as the message says, never as too complex.
static_assert(kMaxDocumentChars * kCharacterWork + kMaxRtfPieces * kRunWork <= kMaxLayoutWork);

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
// Lists of one document.  The writer names each list of the document in the list table and the
// list override table, which the reader keeps up to kMaxRtfTableEntries entries: a list past this
// would come back from a save as its numbers in text.  So the reader makes no more lists than
// that (an older writer's numbering on each paragraph makes one at every change of its numbering,
// a list table's level one wherever a higher level starts it again); the further items keep their
// numbers as text, counted as numbering the document cannot draw.
inline constexpr int kMaxDocumentLists = static_cast<int>(kMaxRtfTableEntries);
inline constexpr int kMaxLevelText = 32;
// Characters of a field's code kept to tell what the field was: its first word is all that counts.
inline constexpr qsizetype kMaxFieldCode = 64;

}  // namespace kv
