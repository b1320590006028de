// What the clipboard's owner sends, as the reader takes it, without a display: an answer whole or in
// steps, every piece within the bound (what stands behind a piece counted), an empty form, a fault that
// holds, a temporary folder that cannot hold the offer said by its cause; the list of forms an owner
// names; text in the encodings X names.
#include "platform/offertransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace kv;

namespace {

// One thing the owner does: answer whole, announce steps (of `announced` bytes; -1: no size), set a
// piece of a property (`after` bytes standing behind it), or let the reader come to a property's end.
struct Sent {
  enum Kind { Whole, InSteps, Piece, End } kind;
  const char* bytes = "";
  qint64 after = 0;
  qint64 announced = -1;
};

struct ReceiptCase {
  const char* name;
  qint64 most;
  std::vector<Sent> sent;
  std::optional<OfferFault> fault;  // none: `bytes` came
  const char* bytes = "";
};

const ReceiptCase kReceipts[] = {
    {"WholeInTwoPieces", 100, {{Sent::Whole}, {Sent::Piece, "abc", 2}, {Sent::Piece, "de"}, {Sent::End}}, {}, "abcde"},
    {"StepsUntilAnEmptyStep", 100,
     {{Sent::InSteps, "", 0, 5}, {Sent::Piece, "abc"}, {Sent::End}, {Sent::Piece, "de"}, {Sent::End}, {Sent::End}},
     {}, "abcde"},
    // The announced size is a lower bound of the whole.
    {"StepsPastTheirAnnouncement", 100,
     {{Sent::InSteps, "", 0, 2}, {Sent::Piece, "abc"}, {Sent::End}, {Sent::Piece, "de"}, {Sent::End}, {Sent::End}},
     {}, "abcde"},
    {"StepsAnnouncingNoSize", 100, {{Sent::InSteps}, {Sent::Piece, "ab"}, {Sent::End}, {Sent::End}}, {}, "ab"},
    {"EmptyProperty", 100, {{Sent::Whole}, {Sent::Piece, ""}, {Sent::End}}, OfferFault::Empty},
    {"EmptyFirstStep", 100, {{Sent::InSteps, "", 0, 5}, {Sent::Piece, ""}, {Sent::End}}, OfferFault::Empty},
    {"AnnouncedPastBound", 4, {{Sent::InSteps, "", 0, 5}}, OfferFault::TooLarge},
    {"PieceWithWhatStandsBehindPastBound", 4, {{Sent::Whole}, {Sent::Piece, "ab", 3}}, OfferFault::TooLarge},
    {"StepsPastBound", 4, {{Sent::InSteps}, {Sent::Piece, "abc"}, {Sent::End}, {Sent::Piece, "de"}}, OfferFault::TooLarge},
    {"PieceBeforeAnyAnswer", 100, {{Sent::Piece, "a"}}, OfferFault::Refused},
    {"SecondAnswer", 100, {{Sent::Whole}, {Sent::Piece, "a"}, {Sent::InSteps}}, OfferFault::Refused},
    {"PieceAfterTheEnd", 100, {{Sent::Whole}, {Sent::Piece, "a"}, {Sent::End}, {Sent::Piece, "b"}}, OfferFault::Refused},
    // The first fault is the answer to all that follows.
    {"FaultHolds", 1, {{Sent::Whole}, {Sent::Piece, "ab"}, {Sent::Piece, ""}, {Sent::End}}, OfferFault::TooLarge},
};

void PrintTo(const ReceiptCase& c, std::ostream* os) { *os << c.name; }

std::string faultName(std::optional<OfferFault> f) {
  if (!f) return "none";
  switch (*f) {
    case OfferFault::Refused: return "Refused";
    case OfferFault::Stalled: return "Stalled";
    case OfferFault::TooLarge: return "TooLarge";
    case OfferFault::Cancelled: return "Cancelled";
    case OfferFault::Empty: return "Empty";
    case OfferFault::TempFolder: return "TempFolder";
  }
  return "?";
}

// Tells `receipt` what the owner sent; the transfer's outcome.
std::expected<OfferedBytes, OfferFailure> receive(OfferReceipt& receipt, const std::vector<Sent>& sent) {
  std::optional<OfferFailure> fault;
  const auto saw = [&fault](std::optional<OfferFailure> f) {
    if (f && !fault) fault = f;
  };
  for (const Sent& s : sent) {
    switch (s.kind) {
      case Sent::Whole:
        saw(receipt.answeredWhole());
        break;
      case Sent::InSteps: {
        QByteArray announcement;
        if (s.announced >= 0) {
          const uint32_t n = static_cast<uint32_t>(s.announced);
          announcement = QByteArray(reinterpret_cast<const char*>(&n), 4);
        }
        saw(receipt.answeredInSteps(announcement));
        break;
      }
      case Sent::Piece:
        saw(receipt.piece(31, 8, QByteArray(s.bytes), s.after));
        break;
      case Sent::End:
        if (const auto over = receipt.propertyRead(); !over) saw(over.error());
        break;
    }
  }
  if (fault) {
    // Whatever is asked after a fault gives that fault.
    const auto after = receipt.finish();
    EXPECT_FALSE(after.has_value());
    if (!after) {
      EXPECT_EQ(faultName(after.error().fault), faultName(fault->fault));
    }
    return std::unexpected(*fault);
  }
  return receipt.finish();
}

class Receipt : public ::testing::TestWithParam<ReceiptCase> {};

TEST_P(Receipt, KeepsWhatCameWithinItsBoundOrSaysWhyNot) {
  const ReceiptCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray before = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(folder.path()));
  // In memory, and in a temporary file from its second byte on: the same outcome.
  for (const qint64 inMemory : {kOfferInMemoryBytes, qint64{1}}) {
    OfferReceipt receipt(c.most, inMemory);
    const auto got = receive(receipt, c.sent);
    EXPECT_EQ(faultName(got ? std::nullopt : std::optional(got.error().fault)), faultName(c.fault)) << inMemory;
    if (got) {
      EXPECT_EQ(got->bytes, QByteArray(c.bytes)) << inMemory;
    }
    EXPECT_LE(receipt.got(), c.most);
  }
  // Nothing of it stays in the folder.
  EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  qputenv("TMPDIR", before);
}

INSTANTIATE_TEST_SUITE_P(Sent, Receipt, ::testing::ValuesIn(kReceipts),
                         [](const ::testing::TestParamInfo<ReceiptCase>& info) { return std::string(info.param.name); });

// A temporary folder that is not there, or a file standing in its place: said as such, not as an offer
// too large, and nothing made anywhere else.
TEST(Receipt, TemporaryFolderThatCannotHoldTheOfferIsSaidByItsCause) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
  const QByteArray before = qgetenv("TMPDIR");
  for (const QString& folder : {dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("file"))}) {
    qputenv("TMPDIR", QFile::encodeName(folder));
    EXPECT_EQ(offerTempFolder(), folder);
    OfferReceipt receipt(100, 1);
    const auto got = receive(receipt, {{Sent::Whole}, {Sent::Piece, "abc"}, {Sent::End}});
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(faultName(got.error().fault), "TempFolder");
    EXPECT_EQ(got.error().temp, StorageFault::Missing);
  }
  qputenv("TMPDIR", before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("file")});
}

TEST(OfferedForms, AreTheFormsNamedEachOnceWithoutTheRequestsEveryOwnerAnswers) {
  const auto formsOf = [](std::vector<QByteArray> names) {
    std::vector<std::pair<uint32_t, QByteArray>> named;
    for (uint32_t i = 0; i < names.size(); ++i) named.emplace_back(100 + i, names[i]);
    return offeredFormats(named);
  };
  EXPECT_EQ(formsOf({"TARGETS", "TIMESTAMP", "text/rtf", "UTF8_STRING", "STRING", "TEXT", "MULTIPLE"}),
            (QStringList{"text/rtf", "text/plain"}));
  EXPECT_EQ(formsOf({"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS"}), QStringList());
  EXPECT_EQ(formsOf({"text/plain;charset=utf-8"}), QStringList{"text/plain"});
  // Names of no form this program reads stay, so that the paste says it cannot read the offer.
  EXPECT_EQ(formsOf({"", "CUT_BUFFER0", "image/avif"}), (QStringList{"atom 100", "CUT_BUFFER0", "image/avif"}));
}

TEST(OfferedForms, AreAListOfAtomsOnly) {
  const uint32_t atoms[] = {4, 31, 77};
  const QByteArray value(reinterpret_cast<const char*>(atoms), sizeof atoms);
  constexpr uint32_t kTargets = 300;
  EXPECT_EQ(offeredAtoms(kAtomTypeAtom, 32, value, kTargets), (std::vector<uint32_t>{4, 31, 77}));
  EXPECT_EQ(offeredAtoms(kTargets, 32, value, kTargets), (std::vector<uint32_t>{4, 31, 77}));
  EXPECT_EQ(offeredAtoms(kAtomTypeAtom, 32, {}, kTargets), std::vector<uint32_t>{});
  EXPECT_FALSE(offeredAtoms(31, 32, value, kTargets));
  EXPECT_FALSE(offeredAtoms(kAtomTypeAtom, 8, value, kTargets));
  EXPECT_FALSE(offeredAtoms(kAtomTypeAtom, 32, value.left(5), kTargets));
}

TEST(OfferedText, IsUtf8InEveryEncodingXNamesThatThisProgramReads) {
  const QByteArray latin1("caf\xe9", 4);
  EXPECT_EQ(offeredTextAsUtf8("STRING", "STRING", latin1), QStringLiteral("café").toUtf8());
  EXPECT_EQ(offeredTextAsUtf8("UTF8_STRING", "TEXT", "café"), QByteArray("café"));
  // The type an owner gives its text decides; where it names no encoding, the form asked does.
  EXPECT_EQ(offeredTextAsUtf8("STRING", "UTF8_STRING", latin1), QStringLiteral("café").toUtf8());
  EXPECT_EQ(offeredTextAsUtf8("x-unknown", "STRING", latin1), QStringLiteral("café").toUtf8());
  EXPECT_EQ(offeredTextAsUtf8("COMPOUND_TEXT", "TEXT", latin1), QStringLiteral("café").toUtf8());
  EXPECT_FALSE(offeredTextAsUtf8("COMPOUND_TEXT", "TEXT", "\x1b$)A\xc4\xe3"));
  EXPECT_FALSE(offeredTextAsUtf8("TEXT", "TEXT", "abc"));
}

}  // namespace
