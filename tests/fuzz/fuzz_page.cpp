// A web page another program offers to a paste: any bytes are bounded and read as the paste reads them
// (their encoding told, their data: addresses taken out, the page read once as Qt's parser will read
// it), never crashing or hanging; what the reading lets through is parsed (here, as the page worker
// parses it), written as the document's RTF and read back, and shows no picture the reading did not
// take out.
#include "frame/clipboardpaste.h"
#include "page/pagescan.h"

#include "document/rtf.h"
#include "document/rtflimits.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An input that starts with 'Q' stands for another Qt program's own rich text.
  const bool qtRichText = size > 0 && data[0] == 'Q';
  kv::PastedPage page = kv::withoutPageData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), qtRichText);
  if (page.tooLarge) return 0;
  for (std::size_t n = 0; n < page.data.size(); ++n)
    (void)kv::pastedPictureBytes(QStringLiteral("kvpagedata:%1").arg(n), page);
  const QString header = QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />");
  std::vector<qsizetype> dataAt = page.dataAt;
  if (qtRichText)
    for (qsizetype& at : dataAt) at += header.size();
  const QString html = kv::fragmentAsParsed(qtRichText ? header + page.html : page.html, &dataAt);
  const kv::PageScan scan = kv::scanPage(html, [&page](qsizetype n) { return kv::pageDataText(page, n); }, dataAt);
  // The parse itself is bounded by its worker's processor time, not here: only pages a fuzzer's run
  // parses in moments are parsed.
  if (scan.tooMuchText || scan.html.size() > 64 * 1024) return 0;
  QTextDocument parsed;
  QTextCursor(&parsed).insertFragment(QTextDocumentFragment::fromHtml(scan.html, &parsed));
  QTextDocument doc;
  const auto put = [&scan](QTextCursor& at, const QString& run, const QTextCharFormat& format) {
    kv::putMarkedRun(at, run, format, scan.images);
  };
  if (!kv::readRtf(kv::writeRtf(parsed), doc, kv::RtfPictures::Show, nullptr, {}, {}, {}, put)) return 0;
  long long pictures = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) pictures += it.fragment().length();
  if (pictures > static_cast<long long>(scan.images.size())) {
    std::fprintf(stderr, "%lld pictures shown, %zu taken out\n", pictures, scan.images.size());
    std::abort();
  }
  return 0;
}
