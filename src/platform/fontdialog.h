#pragma once
// The font dialog of 编辑 > 字体.  Qt's own dialog lists the faces' style names as the font files
// spell them ("Bold", "Regular") and, under a translated interface, cannot find the preset's style
// among them, so it opens on the first one: regular text would turn bold on 确定 alone.  This one
// offers exactly what the command applies (face, style as bold and italic, size, underline and
// strikethrough) in Chinese, and opens on the preset, so that 确定 alone changes nothing.
#include <QDialog>
#include <QFont>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace kv {

// The style names, as Chinese dialogs write them: 常规, 倾斜, 粗体, 粗偏斜.
QString fontStyleName(bool bold, bool italic);

class FontDialog final : public QDialog {
  Q_OBJECT
public:
  explicit FontDialog(const QFont& preset, QWidget* parent = nullptr);
  // The preset with the dialog's choices applied.
  QFont selectedFont() const;

private:
  void updateSample();

  QFont preset_;
  QListWidget* families_;
  QListWidget* styles_;
  QComboBox* size_;
  QCheckBox* strikeOut_;
  QCheckBox* underline_;
  QLabel* sample_;
};

}  // namespace kv
