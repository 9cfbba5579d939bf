#pragma once

#include <QWidget>
#include <memory>

struct Options;
namespace Ui {
class PageSonidos;
}

// Tab "Al enviar...": the sounds played after a send, "Traer programa al frente" and the pause between the sends
// of a send to several.
class PageSonidos : public QWidget {
    Q_OBJECT
public:
    PageSonidos(Options& options, QWidget* parent = nullptr);
    ~PageSonidos() override;

    void refresh();

Q_SIGNALS:
    void playSound(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableFields();
    void browseSound(bool sent);

    std::unique_ptr<Ui::PageSonidos> ui;
    Options& m_options;
};
