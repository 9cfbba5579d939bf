#pragma once

#include <QWidget>
#include <memory>

struct Options;
namespace Ui {
class PageColores;
}

// Tab "Colores": chooses the colour scheme. The options hold the scheme in effect; this page is where the user
// changes it, and every window paints itself from the colours it announces.
class PageColores : public QWidget {
    Q_OBJECT
public:
    PageColores(Options& options, QWidget* parent = nullptr);
    ~PageColores() override;

    // The panels show the scheme in effect.
    void refresh();

Q_SIGNALS:
    void colorsChanged(unsigned back, unsigned text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PanColorFondoClick();
    void PanColorLetraClick();
    void BotonRestablecerClick();
    void setColours(unsigned back, unsigned text);

    std::unique_ptr<Ui::PageColores> ui;
    Options& m_options;
};
