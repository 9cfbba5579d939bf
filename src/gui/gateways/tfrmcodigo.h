#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TFrmCodigo;
}

// The picture-code window: shows the picture saved as "codigo.bmp" and takes the code typed from it. It exists
// once for the whole run and keeps the result word and the code text of its last use between uses.
class TFrmCodigo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCodigo(QWidget* parent = nullptr);
    ~TFrmCodigo() override;

    // Shows the picture modally, centred on the main window, with "Recargar imagen" enabled only when reloading is
    // allowed. Returns the result word ("Aceptar", "Cancelar" or "Recargar"); code gets the code text kept.
    QString AskCode(const QString& picturePath, bool reloadAllowed, QString& code);

    QString result() const { return m_result; }
    QString code() const { return m_code; }

    void Button1Click();
    void BtnCancelClick();
    void ReloadClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing ends here: the buttons, the close box and Escape.
    void done(int r) override;

private:
    void FormShow();
    void FormClose();
    void closeBy(const QString& result, int r);

    std::unique_ptr<Ui::TFrmCodigo> ui;
    QString m_result = QStringLiteral("Cancelar");
    QString m_code;
    bool m_byButton = false;
};
