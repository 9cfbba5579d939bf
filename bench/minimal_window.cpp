// The yardstick for the start-up benchmark (bench/startup.sh): the least a Qt Widgets program does before its
// window is shown. With TARVELO_STARTUP_MARKER set it prints "shown" at the first show event; with "1" it then quits
// at once, with "hold" it keeps running so that its memory can be read.
#include <QApplication>
#include <QMainWindow>
#include <QShowEvent>

#include <cstdio>

namespace {

class MinimalWindow : public QMainWindow {
public:
    explicit MinimalWindow(const QByteArray& marker) : m_marker(marker) {}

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
    QByteArray m_marker;
    bool m_shown = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MinimalWindow window(qgetenv("TARVELO_STARTUP_MARKER"));
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.resize(415, 154);
    window.show();
    return QApplication::exec();
}
