#pragma once
// The embedded message dialog: shows what the maker and the dealer stored in
// the radio's information block (model, versions, serial number, dates, dealer
// data). It opens after a successful model-information read; nothing in it can
// be edited and nothing is written back.

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kd52l {

class AppContext;
class MessageTable;
struct EditionProfile;
struct ModelInformationRecord;

class FrmEMG : public QDialog {
  Q_OBJECT
 public:
  // Shows `info`. The captions are the dialog's own English or Chinese texts,
  // chosen by the language of `messages`, which also gives the font and the
  // Close caption.
  FrmEMG(const ModelInformationRecord& info, const MessageTable& messages,
         const EditionProfile& profile, QWidget* parent = nullptr);
  // The same for the program's model information record.
  explicit FrmEMG(AppContext& app, QWidget* parent = nullptr);

  // The band strings the information block's band code indexes, per edition.
  static QStringList BandList(const EditionProfile& profile);

  // Element i is named "Text1(i)", "Label1(i)", "Combo1(i)".
  std::array<QComboBox*, 3> Combo1{};
  // Text1(4) is a QPlainTextEdit (the multi-line repair description); its slot
  // here stays null, see Text1_4.
  std::array<QLineEdit*, 13> Text1{};
  QPlainTextEdit* Text1_4 = nullptr;
  std::array<QLabel*, 16> Label1{};
  QLabel* Label2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QPushButton* CommandClose = nullptr;
  QPushButton* CommandHelp = nullptr;  // never shown

 private:
  void Build(bool modeRow);
  void Form_Load(const ModelInformationRecord& info, const MessageTable& messages,
                 const EditionProfile& profile);
};

}  // namespace kd52l
