#pragma once
// The pictures of one file as the reader meets them: the one whose data is being gathered, the totals
// of those counted so far, and those the document shows, which picture workers decode, several at a
// time, from the moment each is read.  Not for use outside the codec.
#include "document/rtf.h"
#include "document/rtfinternal.h"
#include "pictures/pictureworkers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QTextDocument;

namespace kv::rtfdetail {

// How a picture's failure in its worker is said.
PictureFailure pictureFailureOf(pictures::DecodeFailure f);

class FilePictures {
public:
  explicit FilePictures(RtfPictures mode) : mode_(mode) {}

  // The picture group being read: its data from hex digits and from \bin, its kind and the size it
  // asks for.  `leftOut` once its data passes what a file's pictures may hold: no more is gathered.
  struct Gathering {
    QByteArray hex, binary, kind;
    int nibble = -1;  // a hex digit read whose pair is still to come
    PictureGoal goal;
    bool leftOut = false;
  };
  Gathering pict;
  // The file's bytes that pictures' data take (their digits, \bin), which have bounds of their own.
  qsizetype dataBytes = 0;

  // A picture group opens.
  void open() { pict = {}; }
  // Digits were gathered onto `pict.hex`: a picture past what a file's pictures may hold is gathered
  // no further.
  void gathered();
  // Binary data (\bin) of the picture group being read.
  void binary(QByteArrayView bytes);
  // The data of the picture group being read is damaged: nothing of it is kept.
  void damaged() { pict.hex.clear(), pict.binary.clear(), pict.nibble = -1; }

  // What becomes of a picture group at its end: shown under `name` at `shown` pixels; not shown, for
  // a kind or data no reader here shows; or left out, past what the document's pictures may take
  // altogether (as they are opened: a save's check refuses the file instead).
  enum class Outcome { Shown, CannotShow, LeftOut };
  struct Placed {
    QString name;
    QSizeF shown;
  };
  // Counts the picture just gathered; where the document shows it (`shownHere`), a worker starts
  // decoding it.
  Outcome place(bool shownHere, Placed& placed);
  // Waits for the workers to decode the pictures shown, puts each into `doc` and takes the place of
  // each that could not be decoded out of it, said in `losses`.
  void decode(QTextDocument& doc, RtfLosses& losses, const PictureProgress& progress);
  // The picture group being read is left out as it is opened, before anything of it is counted: its
  // data passed what a file's pictures may hold, or the document shows as many pictures as it may.
  bool leftOutUncounted() const {
    return mode_ == RtfPictures::Show && (pict.leftOut || counted_ >= kMaxPictures);
  }
  // The bytes of the picture group being read gathered so far.
  qsizetype gatheredBytes() const { return pict.hex.size() + pict.binary.size(); }
  // A save's check passed the pictures' totals: the file would not open whole.
  bool over() const { return totals_.over; }

private:
  const RtfPictures mode_;
  PictureTotals totals_;
  int counted_ = 0;  // pictures counted into the totals
  int named_ = 0;    // pictures given a place
  struct Pending {
    QString name;
    int number;
    QByteArray own;  // the bytes the document keeps with it, to write it again as it came
    long long memory;  // what its decoded picture may take, as counted
    bool cut;          // its data ends before its picture does
  };
  std::vector<Pending> pending_;
  // The workers decoding the pictures shown, from the first on; given up with the reading where it
  // fails.
  std::unique_ptr<pictures::PictureWorkers::Batch> batch_;
};

}  // namespace kv::rtfdetail
