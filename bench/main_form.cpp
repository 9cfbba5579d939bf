// The second yardstick of the start-up benchmark (bench/startup.sh): the main window's Designer form alone, with
// the program's font, on a plain QMainWindow; no engine, settings, skin, menus of services, icons or other windows.
// Between minimal_window and tarvelo it tells the form's own cost from the program's. With TARVELO_STARTUP_MARKER
// set it prints "shown" at the first show event; with "1" it then quits at once, with "hold" it keeps running so
// that its memory can be read.
#include "ui_TFrmSms.h"

#include "gui/shell/appearance.h"

#include <QApplication>
#include <QMainWindow>
#include <QShowEvent>

#include <cstdio>

namespace {

class MainForm : public QMainWindow {
public:
    explicit MainForm(const QByteArray& marker) : m_marker(marker) { m_ui.setupUi(this); }

protected:
    void showEvent(QShowEvent* event) override {
        QMainWindow::showEvent(event);
        if (m_shown || m_marker.isEmpty())
            return;
        m_shown = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        // The first show happens before the event loop runs, when a direct quit() would be lost.
        if (m_marker != "hold")
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

private:
    Ui::TFrmSms m_ui;
    QByteArray m_marker;
    bool m_shown = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // As the program does before it builds its controls, so that none is laid out twice.
    QApplication::setFont(Appearance::programFont());
    MainForm window(qgetenv("TARVELO_STARTUP_MARKER"));
    window.show();
    return QApplication::exec();
}
