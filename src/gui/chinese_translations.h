#pragma once

class QCoreApplication;
class QTranslator;

namespace jdrank::gui {

// Loads Qt's own Chinese texts (qtbase_zh_CN: the standard buttons, the file dialogs) from Qt's
// translations folder into `app`, so that every standard dialog of the window speaks Chinese.
// The translator belongs to `app`; nullptr when the file is missing (the dialogs stay English).
QTranslator* InstallChineseTranslations(QCoreApplication& app);

}  // namespace jdrank::gui
