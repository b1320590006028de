/*
 * Builds a font dialog that opens on the preset and returns the preset with only the choices the
 * user changed applied to it. The constructor fills the controls in this order: the family list,
 * four style rows taken from kStyles, an editable size box, the two effect boxes and a sample. It
 * connects every control only after all of them exist, because updateSample reads each control
 * through selectedFont. selectedFont starts from preset_, so attributes the dialog does not show,
 * such as a light weight, a pixel size or fallback families, pass through unchanged unless the
 * user changes the matching control.
 */
#include "platform/fontdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kv {
namespace {

struct Style {
  bool bold, italic;
};
// Row i of the style list is kStyles[i], and selectedFont depends on that. The order gives the
// rows 常规, 倾斜, 粗体 and 粗偏斜.
constexpr std::array<Style, 4> kStyles{{{false, false}, {false, true}, {true, false}, {true, true}}};

// Sizes offered in the list, in points; any other size may be typed.
constexpr std::array<double, 16> kSizes{8, 9, 10, 10.5, 11, 12, 14, 15.75, 16, 18, 20, 22, 24, 28, 36, 48};

// Six significant digits with no trailing zeros: 10.5 gives "10.5", 12 gives "12", and 15.75 gives
// "15.75".
QString sizeText(double points) { return QString::number(points, 'g', 6); }

}  // namespace

QString fontStyleName(bool bold, bool italic) {
  if (bold) return italic ? QStringLiteral("粗偏斜") : QStringLiteral("粗体");
  return italic ? QStringLiteral("倾斜") : QStringLiteral("常规");
}

FontDialog::FontDialog(const QFont& preset, QWidget* parent) : QDialog(parent), preset_(preset) {
  setWindowTitle(QStringLiteral("字体"));

  families_ = new QListWidget(this);
  families_->setObjectName(QStringLiteral("families"));
  QStringList names = QFontDatabase::families();
  // The preset's face stays offered even where it is not installed, so that 确定 keeps it.
  const QString family = preset.family();
  if (!family.isEmpty() && !names.contains(family)) names.prepend(family);
  families_->addItems(names);
  // An empty family is not in the list, so the index is -1 and no row is selected; selectedFont
  // then keeps the preset's family.
  families_->setCurrentRow(static_cast<int>(names.indexOf(family)));

  styles_ = new QListWidget(this);
  styles_->setObjectName(QStringLiteral("styles"));
  for (const Style& s : kStyles) {
    styles_->addItem(fontStyleName(s.bold, s.italic));
    // The four entries cover every bold and italic pair, so exactly one row ends up current.
    if (s.bold == preset.bold() && s.italic == preset.italic()) styles_->setCurrentRow(styles_->count() - 1);
  }

  size_ = new QComboBox(this);
  size_->setObjectName(QStringLiteral("size"));
  size_->setEditable(true);
  // Sizes the user types are not added to the list.
  size_->setInsertPolicy(QComboBox::NoInsert);
  for (double s : kSizes) size_->addItem(sizeText(s));
  // Allows 1 to 1638 points with at most two decimals. Text that is not yet complete can still
  // reach selectedFont, which checks the conversion.
  size_->lineEdit()->setValidator(new QDoubleValidator(1, 1638, 2, size_));
  // A font given in pixels has no point size: the box stays empty and the size is kept.
  size_->setEditText(preset.pointSizeF() > 0 ? sizeText(preset.pointSizeF()) : QString());

  auto* effects = new QGroupBox(QStringLiteral("效果"), this);
  strikeOut_ = new QCheckBox(QStringLiteral("删除线(&K)"), effects);
  underline_ = new QCheckBox(QStringLiteral("下划线(&U)"), effects);
  strikeOut_->setChecked(preset.strikeOut());
  underline_->setChecked(preset.underline());
  auto* effectsLayout = new QVBoxLayout(effects);
  effectsLayout->addWidget(strikeOut_);
  effectsLayout->addWidget(underline_);

  auto* sampleBox = new QGroupBox(QStringLiteral("示例"), this);
  sample_ = new QLabel(QStringLiteral("数学 123 ＋－×÷"), sampleBox);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumHeight(60);
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  sampleLayout->addWidget(sample_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(QStringLiteral("字体(&F)："), families_), 0, 0);
  grid->addWidget(label(QStringLiteral("字形(&Y)："), styles_), 0, 1);
  grid->addWidget(label(QStringLiteral("大小(&S)："), size_), 0, 2);
  grid->addWidget(families_, 1, 0, 2, 1);
  grid->addWidget(styles_, 1, 1, 2, 1);
  grid->addWidget(size_, 1, 2, Qt::AlignTop);
  grid->addWidget(effects, 3, 0);
  grid->addWidget(sampleBox, 3, 1, 1, 2);
  grid->addWidget(buttons, 4, 0, 1, 3);

  // These connections are made only after all controls exist and after the preset has been set, so
  // filling the controls does not fire updateSample early.
  connect(families_, &QListWidget::currentRowChanged, this, [this] { updateSample(); });
  connect(styles_, &QListWidget::currentRowChanged, this, [this] { updateSample(); });
  connect(size_, &QComboBox::currentTextChanged, this, [this] { updateSample(); });
  connect(strikeOut_, &QCheckBox::toggled, this, [this] { updateSample(); });
  connect(underline_, &QCheckBox::toggled, this, [this] { updateSample(); });
  updateSample();
}

QFont FontDialog::selectedFont() const {
  QFont f = preset_;
  // The family is replaced only when a different row is chosen, because setFamilies replaces the
  // preset's whole fallback list.
  if (const QListWidgetItem* item = families_->currentItem(); item && item->text() != preset_.family())
    f.setFamilies({item->text()});
  // currentRow() is -1 when no style row is selected, and then bold and italic are left as they
  // are.
  const int style = styles_->currentRow();
  // A style left as it was keeps the preset's own weight (a light face stays light).
  if (style >= 0) {
    const Style& s = kStyles[static_cast<std::size_t>(style)];
    if (s.bold != preset_.bold()) f.setBold(s.bold);
    if (s.italic != preset_.italic()) f.setItalic(s.italic);
  }
  bool ok = false;
  const double points = size_->currentText().toDouble(&ok);
  // An empty or non-numeric box fails the conversion, so the size stays as it was. For example, a
  // preset set in pixels, with its box left empty, keeps its pixel size.
  if (ok && points > 0 && points != preset_.pointSizeF()) f.setPointSizeF(points);
  // The effects are always taken from the check boxes; since these start at the preset's values,
  // leaving them alone changes nothing.
  f.setStrikeOut(strikeOut_->isChecked());
  f.setUnderline(underline_->isChecked());
  return f;
}

void FontDialog::updateSample() {
  QFont f = selectedFont();
  // The sample shows the face at a readable size, whatever size was chosen.
  if (f.pointSizeF() > 0) f.setPointSizeF(std::min(f.pointSizeF(), 28.0));
  sample_->setFont(f);
}

}  // namespace kv
