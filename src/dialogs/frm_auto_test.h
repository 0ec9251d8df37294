#pragma once
// The factory export window: the production line ticks what to export and
// saves the encoded channel (and option) data as an EPM file for the test
// station. Only reachable where the factory marker file is present.

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

namespace kd52l {

class AppContext;
class FactoryTest;

class Frm_AutoTest : public QDialog {
  Q_OBJECT
 public:
  // `test` is the program's factory-test state: it is active while this
  // window exists and keeps the export flags between openings.
  Frm_AutoTest(AppContext& app, FactoryTest& test, QWidget* parent = nullptr);
  ~Frm_AutoTest() override;

  // The save dialog's filter: "电调生产频 (*.EPM)".
  static QString ExportFilter();

  // Element i is named "Check1(i)".
  std::array<QCheckBox*, 12> Check1{};
  QPushButton* Command1 = nullptr;  // export
  QPushButton* Command2 = nullptr;  // cancel

 protected:
  void done(int result) override;

 private:
  void Command1_Click();

  AppContext& app_;
  FactoryTest& test_;
};

}  // namespace kd52l
