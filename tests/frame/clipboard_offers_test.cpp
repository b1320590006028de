// Another program's offer pasted by the box: a form that does not come or holds nothing readable is said
// with what she can do, a picture offered as a picture comes as 插入对象 brings its file, and the menus'
// copy and paste carry text alone.
#include "frame/clipboardtest.h"

namespace kv {
namespace {

using test::Clipboard;
using test::FakeBox;

// Another program's offer as the platform hands it over: each form it names either comes or ends in a
// fault.
class PlayedOffer final : public OfferPort {
public:
  std::map<QString, std::expected<QByteArray, OfferFault>> forms;
  QStringList formats() const override {
    QStringList out;
    for (const auto& [format, form] : forms) out << format;
    return out;
  }
  bool has(const QString& format) const override { return forms.contains(format); }
  std::expected<OfferedBytes, OfferFailure> read(const QString& format, qint64 most, const OfferProgress&) override {
    const auto& form = forms.at(format);
    if (!form) return std::unexpected(form.error());
    if (form->size() > most) return std::unexpected(OfferFault::TooLarge);
    return OfferedBytes{*form, nullptr};
  }
};

const QString kSaveElsewhere = QStringLiteral("可以在那个程序中把内容保存为文件，再用“打开文件”打开。");

// An offered form that does not come (refused or ended early by the other program, silent, too large,
// or named and read empty) is said with what she can do, and the document is unchanged: never nothing
// without a word.  Where text is offered beside it, the text comes and what did not is said; a program
// gone silent is not waited for a second time.
TEST_F(Clipboard, AnOfferThatDoesNotComeIsSaidAndChangesNothing) {
  struct Case {
    const char* what;
    QString format;
    std::expected<QByteArray, OfferFault> form;
    QString said;
    QString besideText;  // what is said when text beside it came (empty: nothing comes)
  };
  const QString refused = QStringLiteral("复制这些内容的程序没有把内容完整地交出来（它可能已经关闭，或者内容太大）。");
  const QString pageMost = QStringLiteral("粘贴的内容太大（超过 %1 MB）。").arg((2 * (kMaxPictureFileBytes / 3 * 4 + kMaxRtfBytes)) >> 20);
  const std::vector<Case> cases = {
      {"a letter its program stopped sending", QStringLiteral("text/rtf"), std::unexpected(OfferFault::Refused),
       QStringLiteral("无法粘贴：") + refused + QStringLiteral("文档没有改动。\n") + kSaveElsewhere,
       QStringLiteral("带格式的内容没有粘贴：") + refused + QStringLiteral("已粘贴它提供的文字。")},
      {"a letter whose program went silent", QStringLiteral("application/rtf"), std::unexpected(OfferFault::Stalled),
       QStringLiteral("无法粘贴：复制这些内容的程序在 20 秒内没有交出内容。文档没有改动。\n") + kSaveElsewhere, {}},
      {"a page past what a paste may take", QStringLiteral("text/html"), std::unexpected(OfferFault::TooLarge),
       QStringLiteral("无法粘贴：") + pageMost + QStringLiteral("文档没有改动。\n") + kSaveElsewhere,
       QStringLiteral("网页格式的内容没有粘贴：") + pageMost + QStringLiteral("已粘贴它提供的文字。")},
      {"a page handed over empty", QStringLiteral("text/html"), QByteArray(),
       QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n") + kSaveElsewhere,
       QStringLiteral("网页格式的内容没有粘贴：复制这些内容的程序交出的内容是空的。已粘贴它提供的文字。")},
      {"a picture its program refused", QStringLiteral("image/png"), std::unexpected(OfferFault::Refused),
       QStringLiteral("无法粘贴：") + refused + QStringLiteral("文档没有改动。\n可以在那个程序中把图片保存为文件，再用“插入对象”插入。"),
       QStringLiteral("图片没有粘贴：") + refused + QStringLiteral("已粘贴它提供的文字。")},
  };
  for (const Case& c : cases)
    for (const bool beside : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (beside ? ", text beside it" : ", alone"));
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      box.setText(QStringLiteral("一二"));
      box.select(1, 2);
      PlayedOffer offer;
      offer.forms.emplace(c.format, c.form);
      if (beside) offer.forms.emplace(QStringLiteral("text/plain"), QByteArray("plain words"));
      dlg.messages.clear();
      const bool comes = beside && !c.besideText.isEmpty();
      EXPECT_EQ(DocumentCommands(box).insertOffer(offer, true, ports), comes);
      EXPECT_EQ(dlg.messages, QStringList{comes ? c.besideText : c.said});
      EXPECT_EQ(box.text(), comes ? QStringLiteral("一plain words") : QStringLiteral("一二"));
    }
  // The toolkit's own clipboard gives an empty form where its transfer ended early.
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData emptied;
  emptied.setData(QStringLiteral("text/rtf"), QByteArray());
  dlg.messages.clear();
  EXPECT_FALSE(DocumentCommands(box).insertMimeData(emptied, true, ports));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n") + kSaveElsewhere});
  EXPECT_EQ(box.text(), QString());
}

// An offer that holds no form a paste reads is said, a picture by its format; an offer of nothing at
// all is nothing to paste.
TEST_F(Clipboard, AnOfferOfNothingReadableIsSaid) {
  struct Case {
    QString format;
    QString said;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("image/avif"), QStringLiteral("无法粘贴：这种图片格式（AVIF）无法粘贴，文档没有改动。\n"
                                                    "可以在那个程序中把图片另存为 PNG 或 JPEG 文件，再用“插入对象”插入。")},
      {QStringLiteral("image/heic"), QStringLiteral("无法粘贴：这种图片格式（HEIC）无法粘贴，文档没有改动。\n"
                                                    "可以在那个程序中把图片另存为 PNG 或 JPEG 文件，再用“插入对象”插入。")},
      {QStringLiteral("application/x-garbage-7"),
       QStringLiteral("无法粘贴：剪贴板上的内容不是本程序能读取的格式（文字、带格式的文字、网页或图片），文档没有改动。\n") + kSaveElsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.toStdString());
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("一二"));
    PlayedOffer offer;
    offer.forms.emplace(c.format, QByteArray("\x00\x01\x02", 3));
    dlg.messages.clear();
    EXPECT_FALSE(DocumentCommands(box).insertOffer(offer, true, ports));
    EXPECT_EQ(dlg.messages, QStringList{c.said});
    EXPECT_EQ(box.text(), QStringLiteral("一二"));
  }
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  PlayedOffer nothing;
  dlg.messages.clear();
  EXPECT_FALSE(DocumentCommands(box).insertOffer(nothing, true, ports));
  EXPECT_TRUE(dlg.messages.isEmpty());
}

// A picture offered as a picture (a screenshot, a viewer's copy) comes as 插入对象 brings its file: its
// pixels shown and its own bytes saved.  Offered beside a page that names it by its web address (a
// browser's copy of a picture), it comes from its data; damaged, it is said as what was pasted.
TEST_F(Clipboard, APictureOfferedAsAPictureComes) {
  QImage drawn(23, 17, QImage::Format_RGB32);
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, qRgb(x * 11, y * 15, (x * y) & 255));
  const QByteArray png = test::pngOf(drawn);
  for (const bool browser : {false, true}) {
    SCOPED_TRACE(browser ? "a browser's copy" : "a screenshot");
    QMimeData mime;
    mime.setData(QStringLiteral("image/png"), png);
    if (browser) mime.setHtml(QStringLiteral("<meta charset='utf-8'><img src=\"https://example.com/cat.png\" alt=\"猫\"/>"));
    dlg.messages.clear();
    const QString saved = pasteAndSave(mime, browser ? QStringLiteral("browser.rtf") : QStringLiteral("shot.rtf"), QStringLiteral("\uFFFC"));
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(savedPictures(saved), std::vector<QByteArray>{png});
    FakeBox opened(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(opened);
    open(cmds, saved);
    const auto shown = test::picturesIn(opened.document());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(opened.document().resource(QTextDocument::ImageResource, QUrl(shown[0].name())).value<QImage>().convertToFormat(QImage::Format_RGB32),
              drawn);
  }
  // A page with words beside its picture is the page: its web picture is said, its words come.
  QMimeData page;
  page.setHtml(QStringLiteral("<p>看这只猫<img src=\"https://example.com/cat.png\"></p>"));
  page.setData(QStringLiteral("image/png"), png);
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  dlg.messages.clear();
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(page, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("看这只猫"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("1 个图片是网上的图片"))) << dlg.messages[0].toStdString();
  QMimeData damaged;
  damaged.setData(QStringLiteral("image/png"), png.left(20));
  dlg.messages.clear();
  EXPECT_FALSE(DocumentCommands(box).insertMimeData(damaged, true, ports));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法粘贴图片：粘贴的内容不是可以读取的图片。文档没有改动。")});
}

// A picture offered as a picture is said as 插入对象 says the same bytes as a file: cut short, kept only
// as large as it is shown (the document's pictures near their bound), refused; the file's name and
// "这个文件" in the words of the paste are what was pasted.
TEST_F(Clipboard, APictureOfferedAsAPictureIsSaidAsItsFileIs) {
  const QByteArray photo = test::photoJpeg(QSize(1200, 900), 5);
  const auto holding = [](FakeBox& box, qsizetype bytes) {
    QTextCursor c(&box.document());
    addPicture(box.document(), QStringLiteral("held"), QImage(), QByteArray("\xFF\xD8") + QByteArray(bytes, '\0'));
    QTextImageFormat f;
    f.setName(QStringLiteral("held"));
    f.setWidth(10);
    f.setHeight(10);
    c.insertImage(f);
    box.setTextCursor(c);
  };
  struct Case {
    const char* what;
    QByteArray bytes;
    qsizetype held;  // bytes the document's pictures already keep
  };
  const std::vector<Case> cases = {
      {"a photo cut short", photo.first(photo.size() * 2 / 3), 0},
      {"a photo past what the pictures may keep", photo, kMaxPictureDataBytes - photo.size() / 2},
      {"bytes that are no picture", QByteArray(5000, 'z'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = file(QStringLiteral("相片.jpg"));
    ASSERT_TRUE(test::writeFile(path, c.bytes));
    FakeBox inserted(cls::Exercise, QStringLiteral("整数出题自动化")), pasted(cls::Exercise, QStringLiteral("整数出题自动化"));
    if (c.held > 0) {
      holding(inserted, c.held);
      holding(pasted, c.held);
    }
    dlg.messages.clear();
    common.openAnswers.push_back(path);
    DocumentCommands(inserted).rtcq_Click(ports);
    ASSERT_EQ(dlg.messages.size(), 1);
    QString expected = dlg.messages.front();
    const bool came = expected.startsWith(QStringLiteral("插入图片："));
    expected.replace(QStringLiteral("插入图片：相片.jpg\n"), QStringLiteral("粘贴图片："))
        .replace(QStringLiteral("无法插入图片：") + path + QStringLiteral("\n"), QStringLiteral("无法粘贴图片："))
        .replace(QStringLiteral("这个文件"), QStringLiteral("粘贴的内容"));
    if (!came) expected += QStringLiteral("文档没有改动。");
    QMimeData mime;
    mime.setData(QStringLiteral("image/jpeg"), c.bytes);
    dlg.messages.clear();
    EXPECT_EQ(DocumentCommands(pasted).insertMimeData(mime, true, ports), came);
    EXPECT_EQ(dlg.messages, QStringList{expected});
    EXPECT_EQ(pasted.text(), inserted.text());
  }
}

// 编辑 > 粘贴 reads another program's clipboard as the box's paste does where the program reads it
// itself: its text comes in place of the selection, a text handed over empty is said.
TEST_F(Clipboard, TheMenusPasteReadsAnotherProgramsOfferItself) {
  struct Case {
    const char* what;
    std::expected<QByteArray, OfferFault> text;
    QString after;
    QStringList said;
  };
  const std::vector<Case> cases = {
      {"its text", QByteArray("七八"), QStringLiteral("一七八"), {}},
      {"its text handed over empty", QByteArray(), QStringLiteral("一二"),
       {QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n") + kSaveElsewhere}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("一二"));
    box.select(1, 2);
    clip.setText(QStringLiteral("toolkit's text"));
    ports.clipboardOffer = [&c] {
      auto offer = std::make_unique<PlayedOffer>();
      offer->forms.emplace(QStringLiteral("text/plain"), c.text);
      return offer;
    };
    dlg.messages.clear();
    DocumentCommands(box).ohmh_Click(ports);
    ports.clipboardOffer = nullptr;
    EXPECT_EQ(box.text(), c.after);
    EXPECT_EQ(dlg.messages, c.said);
  }
}

// 编辑 > 拷贝 and 剪切 give the text without the pictures' marks, and 粘贴 puts no such mark in.
TEST_F(Clipboard, TheMenusTextHoldsNoPictureMarks) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  fillWithPictures(box);
  box.select(0, box.document().characterCount() - 1);
  DocumentCommands cmds(box);
  cmds.rfmh_Click(ports);
  EXPECT_EQ(clip.text(), QStringLiteral("甲乙丙"));
  cmds.ueav_Click(ports);
  EXPECT_EQ(clip.text(), QStringLiteral("甲乙丙"));
  EXPECT_EQ(box.text(), QString());
  clip.setText(QStringLiteral("一\uFFFC二\uFFFC"));
  cmds.ohmh_Click(ports);
  EXPECT_EQ(box.text(), QStringLiteral("一二"));
  QMimeData text;
  text.setText(QStringLiteral("\uFFFC三"));
  EXPECT_TRUE(cmds.insertMimeData(text, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("一二三"));
}

// Pasted RTF cut short is said as what was pasted, not as a file; a page whose data: address never
// closes is decided at once, the address not read.
TEST_F(Clipboard, CutRtfAndAnUnclosedAddressAreSaidAsPasted) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData cut;
  cut.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}\\pard \\u30002?\\u20057?\\par \\u19993?");
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(cut, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("甲乙\n丙"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("粘贴的内容不完整（在中途结束），后面的内容可能已经丢失。\n其余内容已经粘贴。")});
  QByteArray page;
  page.reserve(300 * 1024 * 1024 + 64);
  page += "<p>\xE4\xB8\x81<img src=\"data:image/png;base64,iVBORw0KGgo";
  page.append(300 * 1024 * 1024, 'A');
  QMimeData unclosed;
  unclosed.setData(QStringLiteral("text/html"), page);
  page.clear();
  FakeBox other(cls::Exercise, QStringLiteral("整数出题自动化"));
  dlg.messages.clear();
  kv::testing::CpuClock clock;
  DocumentCommands(other).insertMimeData(unclosed, true, ports);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(other.text(), QStringLiteral("丁"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n其余内容已经粘贴。")});
}

}  // namespace
}  // namespace kv
