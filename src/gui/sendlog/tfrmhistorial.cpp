#include "tfrmhistorial.h"

#include "gui/shell/appearance.h"

#include "ui_TFrmHistorial.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QWindow>

TFrmHistorial::TFrmHistorial(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFrmHistorial>()) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(449, 224);
    applyColors(0x000000, 0x00FFFF); // yellow on black
}

TFrmHistorial::~TFrmHistorial() = default;

void TFrmHistorial::showFor(QWidget* mainWindow) {
    m_mainWindow = mainWindow;
    if (mainWindow) {
        if (mainWindow->windowFlags() & Qt::WindowStaysOnTopHint) {
            const bool visible = mainWindow->isVisible();
            mainWindow->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            if (visible)
                mainWindow->show();
        }
        mainWindow->setEnabled(false);
        // Disabling a widget also disables its child windows; a window may be enabled again on its own.
        setEnabled(true);
        const QRect frame = mainWindow->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
        if (!parentWidget()) {
            // Keep it above the main window even when it is not our parent.
            winId();
            if (QWindow* owner = mainWindow->window()->windowHandle())
                windowHandle()->setTransientParent(owner);
        }
    }
    show();
    raise();
    activateWindow();
}

void TFrmHistorial::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!isVisible())
        return; // closing a hidden window hands nothing back
    if (m_mainWindow)
        m_mainWindow->setEnabled(true);
    m_mainWindow = nullptr;
    Q_EMIT closed();
}

void TFrmHistorial::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmHistorial::applyColors(unsigned back, unsigned text) {
    Appearance::paintChildren(this, back, text);
}
