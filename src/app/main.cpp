#include "gui/shell/tfrmsms.h"
#include "shell/datafolder.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    const QString dataDir =
        ResolveDataFolder(QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    TFrmSms window(dataDir);
    if (!window.accessGranted())
        return 0;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &TFrmSms::FormDestroy);
    window.show();
    return QApplication::exec();
}
