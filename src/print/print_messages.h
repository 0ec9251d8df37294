#pragma once
// The message numbers of printing.
// Texts in resources/language/english.ini and chinese.ini.

namespace kd52l {

// The print commands' own texts.
inline constexpr int kMsgPrintPreview = 6200;
inline constexpr int kMsgPrint = 6201;
inline constexpr int kMsgExportPdf = 6202;
inline constexpr int kMsgPdfFilter = 6240;
inline constexpr int kMsgPdfNotWritten = 6241;
inline constexpr int kMsgPrinterFailed = 6242;

}  // namespace kd52l
