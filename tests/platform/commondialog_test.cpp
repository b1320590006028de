#include "platform/commondialog.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(CommonDialog, FiltersBecomeQtFilters) {
  struct Case {
    QString filter, qt;
  };
  const Case cases[] = {
      {QStringLiteral("RTF文件(*.rtf)|*.rtf|TXT文件(*.txt)|*.txt"), QStringLiteral("RTF文件 (*.rtf);;TXT文件 (*.txt)")},
      {QStringLiteral("图片文件|*.png;*.jpg"), QStringLiteral("图片文件 (*.png *.jpg)")},
      {QString(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(qtFileFilter(c.filter), c.qt);
}

}  // namespace
}  // namespace kv
