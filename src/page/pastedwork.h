#pragma once
// What a pasted page's answer costs the window, counted by the page worker from the document the
// window will read (its RTF read back as 打开文件 reads it), in microseconds of the window thread's
// processor time: the reading of the RTF, the paste's joining of it to the document and the box's
// layout of it, together.  The worker refuses by this count alone, so that a page's verdict is the
// same on a slow or busy machine as on this one; a clock only stops the work no count covers.
//
// Each weight was measured with `make bench` (bench_pictures' BM_PastedPageCount prints this count
// beside the window thread's real paste of each page and 打开文件 of what was pasted) on pages that
// hold little but what the weight stands for, while other builds and tests kept the machine busy (a
// load of 22 to 45 on eight processors), so that the count stands at or above the window's work on a
// busy machine: the window's processor time for the same page grows by up to three quarters beside
// sixteen busy processes, and a table of 800 rows of 100 cells, which would take the window past two
// seconds there, stays out.  On the last measure (a load of 40) the count stood at 1.3 to 1.9 times the
// paste of short paragraphs, numbers, right-to-left text, emoji and small tables, 1.0 to 1.3 times
// that of lists of lists and of list items each a table of ten lists (0.98 at 500 of them).
#include "document/layoutwork.h"

#include <QtGlobal>

class QTextDocument;

namespace kv::page {

// The most a pasted page may count: what the window may be held for by a paste of what the worker
// sent, two seconds of its thread's processor time.  That is the same two seconds 打开文件 takes at
// most for a file of ordinary text within its bounds (a document's characters, its paragraphs and
// runs), so a page whose content 打开文件 reads within that is pasted, and one refused could not be
// read by the window within it.  Stated here once; every refusal for the paste's cost is by it.
inline constexpr double kMaxPastedPageWork = 2.0e6;

// - each paragraph (15.4 measured: 125,000 empty ones, the cells of a table of rows each a cell
//   spanning the rows below), and each run of differently formatted text in it (11.5 measured: 2,000
//   paragraphs of 40 runs each; a paragraph of one run, 20,000 short ones and 40,000 of a number, 21
//   to 25 with its characters): the reading's pieces, the paste's joining and the layout's lines;
inline constexpr double kPastedParagraphWork = 17.0;
inline constexpr double kPastedRunWork = 12.0;
// - each character of most scripts (0.76 measured in paragraphs of Chinese and Latin text); of the
//   scripts whose lines are broken by a dictionary and the marks stacked on a letter, the layout's own
//   weights for them (rtflimits.h): the window lays a page without pictures out once, in the box (the
//   worker laid it out in its check).  A mark's weight stands for the long clusters, which cost up to
//   five times a short one's (1 µs a mark measured: 40,000 letters under six marks each, pasted in
//   0.3 s); past the first kMarksOnALetter marks on one letter, twice that (5 µs a mark measured in one
//   layout in clusters of a thousand, up to three quarters more beside busy processes), so that no
//   cluster the reader keeps passes the bound unweighed;
inline constexpr double kPastedCharacterWork = 0.9;
// - each paragraph holding right-to-left text, which the layout orders as such (25 to 48 measured
//   beyond its characters and pieces, 5,000 and 20,000 paragraphs of Hebrew and Arabic);
inline constexpr double kPastedRightToLeftWork = 30.0;
// - each paragraph aligned otherwise than the one before it (4 to 7 measured, 30,000 lines whose
//   alignment changes every line);
inline constexpr double kPastedAlignmentWork = 5.0;
// - lists: the document numbers a list's items among all of its items (each pair of items of one list,
//   12 ns measured on a list of 2,000);
inline constexpr double kPastedListItemPairWork = 0.014;
// - and each list the answer's RTF holds, in its list table and at its items (a list the document
//   holds, or one whose items had their numbers kept as text, each such item counted for its list):
//   17 to 36 measured beyond its paragraphs, 2,000 to 16,000 lists of one item each, and 500 to 2,000
//   list items each holding a table of ten lists (its paste and 打开文件 alike).  The reading's cost
//   is in each list's own words (a list at the first level is written with that one level), not in
//   pairs of items and lists.
inline constexpr double kPastedListWork = 32.0;

// The weights of the count of a pasted page's paragraphs, runs and characters (layoutWork's one
// count); a typeface and a picture as the layout weighs them.
inline constexpr LayoutWeights kPastedWeights{.paragraph = kPastedParagraphWork,
                                              .run = kPastedRunWork,
                                              .runPair = kRunPairWork,
                                              .typeface = kTypefaceWork,
                                              .picture = kPictureWork,
                                              .character = kPastedCharacterWork,
                                              .dictionary = kDictionaryCharacterWork,
                                              .mark = kMarkWork,
                                              .longClusterMark = 2 * kMarkWork,
                                              .rightToLeft = kPastedRightToLeftWork,
                                              .alignment = kPastedAlignmentWork};

// The work of `read` (the answer's RTF as the window reads it, of whose list items `numberedAsText`
// had their numbers kept as text) as kMaxPastedPageWork counts it.
double pastedPageWork(const QTextDocument& read, int numberedAsText = 0);

}  // namespace kv::page
