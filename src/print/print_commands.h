#pragma once
// The File menu's print commands: Print Preview, Print and Export as PDF.
// Each first commits the grid's open edit, so what is printed is what the
// user sees, then prints the current data in the current language.

#include <QString>
#include <functional>

#include "print/print_messages.h"

class QPrinter;
class QWidget;

namespace kd52l {

class AppContext;

class PrintCommands {
 public:
  // `commitGridEdit` stores the grid's open edit; `parent` owns the dialogs.
  PrintCommands(AppContext& app, std::function<void()> commitGridEdit, QWidget* parent);

  // Shows the printout in the print preview window (which can also print it).
  void PrintPreview();
  // Asks for a printer (or a PDF file through the print dialog) and prints.
  void Print();
  // Asks for a file name and writes the printout as a PDF file.
  void ExportPdf();

  // Paints the current data on `printer`, telling the user when the printer
  // would not start. The page count, 0 on failure.
  int PrintTo(QPrinter& printer);

 private:
  void Commit();
  void SetUpPrinter(QPrinter& printer) const;

  AppContext& app_;
  std::function<void()> commitGridEdit_;
  QWidget* parent_;
};

}  // namespace kd52l
