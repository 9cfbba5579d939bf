#include "gui/shell/tfrmsms.h"
#include "shell/datafolder.h"
#include "shell/instancelock.h"
#include "shell/translations.h"
#include "shell/updatehandover.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSessionManager>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    // The desktop shows the window with the menu entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVELO_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false); // the window may live on as the tray icon
    InstallQtTranslations(app);
    const StartMode mode = ParseStartMode(QCoreApplication::arguments());

    if (mode == StartMode::HandOver) {
        // The new version, started by the old one: copy itself over the program and start that.
        HandOverSteps steps;
        steps.reportFailure = [] {
            QMessageBox::critical(nullptr, QStringLiteral("Tarvelo"),
                                  QStringLiteral("Error al actualizar el programa"));
        };
        steps.start = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
        RunHandOver(QCoreApplication::applicationFilePath(), steps);
        return 0;
    }

    const QString dataDir =
        ResolveDataFolder(QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    if (const QString problem = DataFolderProblem(dataDir); !problem.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Tarvelo"), problem);
        return 1;
    }
    InstanceLock lock(dataDir);
    const bool busy = !lock.tryLock();
    if (!busy)
        RemoveLeftoverSaves(dataDir);
    if (AsksAboutSecondInstance(mode, busy)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tarvelo"),
                        QStringLiteral("Ya tienes el programa abierto, ¿deseas abrirlo otra vez? (no recomendado)"),
                        QMessageBox::NoButton);
        QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.exec();
        if (box.clickedButton() != static_cast<QAbstractButton*>(yes))
            return 0;
    }

    TFrmSms window(dataDir);
    if (!window.accessGranted())
        return 0;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &TFrmSms::FormDestroy);
    // The end of the desktop session saves everything as an exit does; if the log-off is cancelled the program runs
    // on and saves again at its real exit, which alone hands over to a downloaded update.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.SaveAll(); });
    window.show();
    return QApplication::exec();
}
