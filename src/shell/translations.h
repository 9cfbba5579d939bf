#pragma once

class QCoreApplication;

// Qt's own texts (standard dialogs, buttons, the command-line parser) in Spanish, from Qt's translation
// catalogues. False when the catalogue could not be loaded; the program then runs with Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app);
