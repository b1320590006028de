#pragma once
// One count of the work done with what a document holds, by weights: the box's layout alone
// (kLayoutWeights, the bound of every document a window takes), or a pasted page's reading, joining
// and layout together (page/pastedwork.h).  Counted from the document alone, so that the same document
// counts the same on a busy machine as on an idle one.
#include "document/rtflimits.h"

class QTextDocument;

namespace kv {

// The marks a script puts on one letter at most (Vietnamese two, Tibetan and the Indic scripts a few):
// a cluster's marks past them are weighed as a long cluster's.
inline constexpr int kMarksOnALetter = 8;

// What each thing a document holds weighs, in microseconds of processor time.
struct LayoutWeights {
  double paragraph = 0;    // each paragraph
  double run = 0;          // each run of differently formatted text in it
  double runPair = 0;      // each pair of runs of one paragraph, which the box sets side by side
  double typeface = 0;     // each typeface (family, size, weight, slant), looked up once
  double picture = 0;      // each picture
  double character = 0;    // each character of most scripts
  double dictionary = 0;   // each character of the scripts whose lines are broken by a dictionary
  double mark = 0;         // each mark or joiner stacked on a letter, of the first kMarksOnALetter
  double longClusterMark = 0;  // each mark past them: a long cluster is shaped at a greater cost
  double rightToLeft = 0;  // each paragraph holding right-to-left text, beyond its characters
  double alignment = 0;    // each paragraph aligned otherwise than the one before it
};

inline constexpr LayoutWeights kLayoutWeights{.paragraph = kRunWork,
                                              .run = kRunWork,
                                              .runPair = kRunPairWork,
                                              .typeface = kTypefaceWork,
                                              .picture = kPictureWork,
                                              .character = kCharacterWork,
                                              .dictionary = kDictionaryCharacterWork,
                                              .mark = kMarkWork,
                                              .longClusterMark = kMarkWork};

// The work of `doc` by `weights`.
double layoutWork(const QTextDocument& doc, const LayoutWeights& weights);

}  // namespace kv
