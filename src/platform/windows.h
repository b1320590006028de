#pragma once
// Default windows: every window class has one window, created on first use and reached by its
// class name.  Its state object lives for the whole run; its Qt view is built when the window is
// shown (running the load handler) and destroyed when the window is closed.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace kv {

// What menu and closing logic asks of the windowing; the registry below implements it for Qt,
// tests use a recording fake.
class WindowPort {
public:
  virtual ~WindowPort() = default;
  // Whether this program has the window class at all (a class not built yet is not).
  virtual bool has(const QString& cls) const = 0;
  virtual bool isLoaded(const QString& cls) const = 0;
  // Loads the default window when it is not loaded (its load handler runs then, and only then),
  // makes it visible without blocking and brings it to the front.
  virtual void show(const QString& cls) = 0;
  // Closes the view without running its closing handler; the state lives on.
  virtual void unload(const QString& cls) = 0;
  virtual void setCaption(const QString& cls, const QString& caption) = 0;
  virtual QString caption(const QString& cls) const = 0;
  // Ends the program at once: no closing handler runs.  Only unsaved documents are asked about
  // first (see WindowRegistry::setEndGuard); the end is called off when the user says so.
  virtual void quit() = 0;
};

class WindowRegistry final : public WindowPort {
public:
  static WindowRegistry& instance();

  // `create` builds the view (a top-level widget that deletes itself on close); its constructor
  // is the load handler.
  void add(const QString& cls, std::function<QWidget*()> create);

  bool has(const QString& cls) const override;
  bool isLoaded(const QString& cls) const override;
  void show(const QString& cls) override;
  void unload(const QString& cls) override;
  void setCaption(const QString& cls, const QString& caption) override;
  QString caption(const QString& cls) const override;
  void quit() override;
  // What must agree before the program ends (the document windows' unsaved changes, the exam's
  // unsaved results), one guard per owner: setting an owner's guard again replaces it, an empty
  // one removes it.  quit() does nothing when mayEnd() answers false.
  void setEndGuard(const QString& owner, std::function<bool()> guard);
  // Asks every guard in the order their owners were first set; false once one answers false.
  bool mayEnd() const;

  // The view of a class's default window while it is loaded, else null (a document window of
  // 新建文件 is not a default window and is never found here).
  QWidget* view(const QString& cls) const;
  // The names of every registered window class, in order.
  QStringList classes() const;

private:
  struct Entry {
    std::function<QWidget*()> create;
    QPointer<QWidget> view;
  };
  std::map<QString, Entry> entries_;
  std::vector<std::pair<QString, std::function<bool()>>> endGuards_;
};

// Shorthand for the registry.
inline WindowPort& windows() { return WindowRegistry::instance(); }

// Class names used across folders.
namespace cls {
inline const QString MainWindow = QStringLiteral("MDIForm1");
inline const QString Exercise = QStringLiteral("自动出题");
inline const QString FractionDrill = QStringLiteral("分数");
inline const QString QuickCalc = QStringLiteral("Tallyvo");
inline const QString Paper = QStringLiteral("试卷出题");
inline const QString FractionPaper = QStringLiteral("分数试卷");
inline const QString Exam = QStringLiteral("六年级数学分数试卷");
inline const QString Workbench = QStringLiteral("oipcl");
inline const QString Simplifier = QStringLiteral("整式方程器");
inline const QString Linear = QStringLiteral("一元一次方程器");
inline const QString Quadratic = QStringLiteral("一元二次方程器");
inline const QString LinearSystem = QStringLiteral("二元一次方程器");
inline const QString Login = QStringLiteral("Form10");
inline const QString Password = QStringLiteral("Form11");
inline const QString Help = QStringLiteral("Form13");
inline const QString Welcome = QStringLiteral("欢迎界面");
}  // namespace cls

}  // namespace kv
