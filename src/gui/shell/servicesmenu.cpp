#include "servicesmenu.h"

#include "base/cp1252.h"
#include "engine/smsengine.h"

#include <QAction>
#include <QMenu>

ServicesMenu::ServicesMenu(SmsEngine& engine, QMenu* menu) : QObject(menu), m_engine(engine) {
    const Catalogue& catalogue = m_engine.catalogue();
    for (int i = 0; i < catalogue.size(); ++i) {
        const CatalogueEntry& e = catalogue.at(i);
        QAction* a = nullptr;
        if (e.kind == CatalogueEntry::Kind::Separator) {
            a = menu->addSeparator();
        } else {
            a = menu->addAction(Cp1252::toUnicode(e.caption));
            a->setEnabled(e.enabled);
            if (e.kind == CatalogueEntry::Kind::Service) {
                a->setCheckable(true);
                connect(a, &QAction::triggered, this, [this, i] { m_engine.selectService(i); });
            } else if (e.kind == CatalogueEntry::Kind::Option) {
                a->setCheckable(true);
                const QByteArray name = e.name;
                connect(a, &QAction::toggled, this, [this, name](bool on) { m_engine.setServiceOption(name, on); });
            }
        }
        a->setObjectName(QString::fromLatin1(e.name));
        m_actions << a;
    }
}

void ServicesMenu::sync() {
    const Catalogue& catalogue = m_engine.catalogue();
    for (int i = 0; i < m_actions.size(); ++i) {
        const CatalogueEntry& e = catalogue.at(i);
        QAction* a = m_actions[i];
        a->setVisible(e.visible);
        const QSignalBlocker block(a); // showing the state sets nothing
        if (e.kind == CatalogueEntry::Kind::Service) {
            a->setText(Cp1252::toUnicode(e.caption));
            a->setChecked(e.checked);
        } else if (e.kind == CatalogueEntry::Kind::Option) {
            a->setChecked(m_engine.serviceOption(e.name));
        }
    }
}
