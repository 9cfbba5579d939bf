#include "accountmenu.h"

#include "base/cp1252.h"
#include "engine/smsengine.h"

#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

AccountMenu::AccountMenu(SmsEngine& engine, QWidget* window, QToolButton* button)
    : QObject(window), m_engine(engine), m_button(button) {
    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("PopupCuentas"));
    auto* group = new QActionGroup(this);
    auto* hiddenGroup = new QMenu(QStringLiteral("Registros"), window); // keeps Alt+1..Alt+0 alive window-wide
    hiddenGroup->setObjectName(QStringLiteral("dd1"));
    for (int i = 0; i < 10; ++i) {
        const QKeySequence keys(Qt::ALT | Qt::Key(Qt::Key_0 + (i + 1) % 10));
        QAction* entry = m_menu->addAction(QStringLiteral("Registro%1").arg(i + 1));
        entry->setObjectName(QStringLiteral("Ctrl%1").arg(i + 1));
        entry->setCheckable(true);
        entry->setShortcut(keys);
        entry->setShortcutContext(Qt::WidgetShortcut); // the window-wide shortcut is the hidden entry's
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, i] { m_engine.chooseAccount(i, true); });
        m_entries << entry;

        QAction* hidden = hiddenGroup->addAction(QStringLiteral("Registro%1").arg(i + 1));
        hidden->setObjectName(QStringLiteral("Registro%1").arg((i + 1) * 10 + 1));
        hidden->setShortcut(keys);
        connect(hidden, &QAction::triggered, this, [this, i] { m_engine.chooseAccount(i, true); });
        window->addAction(hidden);
    }
}

void AccountMenu::sync() {
    const AccountEditor& ed = m_engine.accountEditor();
    for (int i = 0; i < 10; ++i) {
        m_entries[i]->setText(Cp1252::toUnicode(ed.popupCaptions[size_t(i)]));
        m_entries[i]->setChecked(i == ed.popupChecked);
    }
    m_button->setMenu(ed.configDropDown ? m_menu : nullptr);
    m_button->setPopupMode(ed.configDropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}
