#include "tfrmconfiguracion.h"

#include "gui/shell/appearance.h"
#include "ui_TFrmConfiguracion.h"

#include "base/atomicfile.h"
#include "base/cp1252.h"
#include "editor/abbreviations.h"
#include "engine/smsengine.h"
#include "settings/settingsfile.h"
#include "settings/systemproxy.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QProxyStyle>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

namespace {

const QString kSeparator = QStringLiteral("--->");

QString text(const QByteArray& bytes) {
    return Cp1252::toUnicode(bytes);
}

QByteArray bytes(const QString& s) {
    return Cp1252::fromUnicode(s);
}

const QString kAbbreviationFilter = QStringLiteral("Archivos de abreviaturas (*.ini)");

void setLine(QLineEdit* edit, const QString& value) {
    if (edit->text() == value)
        return; // keeps the cursor where it is
    const QSignalBlocker block(edit);
    edit->setText(value);
}

void setChecked(QAbstractButton* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

void setEditText(QComboBox* combo, const QString& value) {
    if (combo->currentText() == value)
        return;
    const QSignalBlocker block(combo);
    combo->setEditText(value);
}

// The platform style with narrower tabs.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TFrmConfiguracion::TFrmConfiguracion(SmsEngine& engine, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmConfiguracion>()), m_engine(engine) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(345, 183);
    // Six captions share 341 pixels: the style's usual tab padding would push the last ones out of sight.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(ui->Tabs->tabBar());
    ui->Tabs->tabBar()->setStyle(tabStyle);

    const QPixmap play = style()->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16);
    ui->Image1->setPixmap(play);
    ui->Image2->setPixmap(play);

    // Enter belongs to the abbreviation fields, not to whichever button last had the focus.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    for (QWidget* w : {static_cast<QWidget*>(ui->TxtUsuario), static_cast<QWidget*>(ui->TxtContrasena),
                       static_cast<QWidget*>(ui->ComboServer), static_cast<QWidget*>(ui->ComboCuenta),
                       static_cast<QWidget*>(ui->Label19), static_cast<QWidget*>(ui->PanColorFondo),
                       static_cast<QWidget*>(ui->PanColorLetra), static_cast<QWidget*>(ui->Image1),
                       static_cast<QWidget*>(ui->Image2)})
        w->installEventFilter(this);

    askColour = [this]() -> std::optional<unsigned> {
        const QColor c = QColorDialog::getColor(Qt::white, this);
        if (!c.isValid())
            return std::nullopt;
        return fromQColor(c);
    };
    askSoundFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Archivos de sonido (*.wav *.mp3 *.mid)"));
    };
    askOpenAbbreviations = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), kAbbreviationFilter);
    };
    askSaveAbbreviations = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), kAbbreviationFilter);
    };
    showFileError = [this](const QString& message) { QMessageBox::critical(this, QStringLiteral("Tarvelo"), message); };
    readSystemProxy = [] { return ReadSystemProxy(QProcessEnvironment::systemEnvironment()); };

    Options& o = m_engine.options;

    // Phrases.
    const std::array<QLineEdit*, 9> phrases{ui->TxtF1, ui->TxtF2, ui->TxtF3, ui->TxtF4, ui->TxtF5,
                                            ui->TxtF6, ui->TxtF7, ui->TxtF8, ui->TxtF9};
    for (size_t i = 0; i < phrases.size(); ++i)
        connect(phrases[i], &QLineEdit::textChanged, this, [&o, i](const QString& s) { o.Frases[i] = bytes(s); });

    // Abbreviations.
    connect(ui->ListAbr, &QListWidget::itemSelectionChanged, this, &TFrmConfiguracion::ListAbrClick);
    // A click on the selected line brings back its texts after they were edited.
    connect(ui->ListAbr, &QListWidget::itemClicked, this, &TFrmConfiguracion::ListAbrClick);
    connect(ui->ListAbr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ui->PopupAbr->popup(ui->ListAbr->viewport()->mapToGlobal(pos)); });
    connect(ui->MenuCargarAbr, &QAction::triggered, this, &TFrmConfiguracion::MenuCargarAbrClick);
    connect(ui->MenuGuardarAbr, &QAction::triggered, this, &TFrmConfiguracion::MenuGuardarAbrClick);
    connect(ui->BotonAnadir, &QPushButton::clicked, this, &TFrmConfiguracion::BotonAnadirClick);
    connect(ui->BotonModificar, &QPushButton::clicked, this, &TFrmConfiguracion::BotonModificarClick);
    connect(ui->BotonBorrar, &QPushButton::clicked, this, &TFrmConfiguracion::BotonBorrarClick);
    connect(ui->TxtSinAbreviar, &QLineEdit::returnPressed, ui->TxtAbreviada, qOverload<>(&QWidget::setFocus));
    connect(ui->TxtAbreviada, &QLineEdit::returnPressed, this, &TFrmConfiguracion::BotonAnadirClick);
    connect(ui->CheckSensible, &QCheckBox::toggled, this, [&o](bool on) { o.CaseSensitive = on; });

    // Accounts. The editor's fields follow every keystroke, so whatever changes the service or the account
    // stores what was typed, whichever way the focus went.
    connect(ui->TxtUsuario, &QLineEdit::textEdited, this,
            [this](const QString& s) { m_engine.accountEditor.usuario = bytes(s); });
    connect(ui->TxtContrasena, &QLineEdit::textEdited, this,
            [this](const QString& s) { m_engine.accountEditor.contrasena = bytes(s); });
    connect(ui->ComboServer, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFrmConfiguracion::ComboServerChange);
    connect(ui->ComboCuenta, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFrmConfiguracion::ComboCuentaChange);

    // Colours.
    connect(ui->BotonRestablecer, &QPushButton::clicked, this, &TFrmConfiguracion::BotonRestablecerClick);

    // Proxy: the request builder reads these while the window is open.
    connect(ui->ComboHost, &QComboBox::editTextChanged, this, [&o](const QString& s) { o.ProxyHost = bytes(s); });
    connect(ui->ComboPort, &QComboBox::editTextChanged, this, [&o](const QString& s) { o.ProxyPort = bytes(s); });
    connect(ui->TxtProxyLogin, &QLineEdit::textChanged, this, [&o](const QString& s) { o.ProxyUser = bytes(s); });
    connect(ui->TxtProxyPass, &QLineEdit::textChanged, this, [&o](const QString& s) { o.ProxyPass = bytes(s); });
    connect(ui->BtnAutoProxy, &QPushButton::clicked, this, &TFrmConfiguracion::BtnAutoProxyClick);

    // Sounds.
    connect(ui->CheckSonidoEnviado, &QCheckBox::toggled, this, [this, &o](bool on) {
        o.Sonido1 = on;
        ui->TxtSonidoEnviado->setEnabled(on);
        ui->BotonExaminarSonidoEnviado->setEnabled(on);
    });
    connect(ui->CheckSonidoNoEnviado, &QCheckBox::toggled, this, [this, &o](bool on) {
        o.Sonido2 = on;
        ui->TxtSonidoNoEnviado->setEnabled(on);
        ui->BotonExaminarSonidoNoEnviado->setEnabled(on);
    });
    connect(ui->TxtSonidoEnviado, &QLineEdit::textChanged, this, [&o](const QString& s) { o.SonidoRuta1 = bytes(s); });
    connect(ui->TxtSonidoNoEnviado, &QLineEdit::textChanged, this,
            [&o](const QString& s) { o.SonidoRuta2 = bytes(s); });
    connect(ui->BotonExaminarSonidoEnviado, &QPushButton::clicked, this, [this] { browseSound(true); });
    connect(ui->BotonExaminarSonidoNoEnviado, &QPushButton::clicked, this, [this] { browseSound(false); });
    connect(ui->CheckFrente, &QCheckBox::toggled, this, [&o](bool on) { o.BringToFront = on; });

    showPanels(CurrentBackColour, CurrentTextColour);
    applyColors(CurrentBackColour, CurrentTextColour);
    refreshFromModel();

    // It fires only once the event loop runs, after the settings have been read into the options.
    TimerActualizar = new QTimer(this);
    TimerActualizar->setObjectName(QStringLiteral("TimerActualizar"));
    TimerActualizar->setSingleShot(true);
    TimerActualizar->setInterval(100);
    connect(TimerActualizar, &QTimer::timeout, this, &TFrmConfiguracion::TimerActualizarTimer);
    TimerActualizar->start();
}

TFrmConfiguracion::~TFrmConfiguracion() = default;

// ---- Showing and closing ----------------------------------------------------------------------------------------

void TFrmConfiguracion::showPage(int index) {
    ui->Tabs->setCurrentIndex(index);
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    exec();
}

int TFrmConfiguracion::currentPage() const {
    return ui->Tabs->currentIndex();
}

void TFrmConfiguracion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmConfiguracion::FormShow() {
    showPanels(CurrentBackColour, CurrentTextColour);
    ui->ListAbr->clearSelection();
    ui->ListAbr->setCurrentItem(nullptr);
    ui->TxtSinAbreviar->clear();
    ui->TxtAbreviada->clear();
    ui->BotonModificar->setEnabled(false);
    ui->BotonBorrar->setEnabled(false);
    m_engine.positionAccountEditor();
    refreshAccounts();
}

void TFrmConfiguracion::done(int result) {
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible)
        FormClose();
}

void TFrmConfiguracion::FormClose() {
    Q_EMIT abbreviationsChanged();
    storeFieldsIntoEditor();
    m_engine.closeAccountEditor();
    refreshAccounts();
    copyFieldsIntoOptions();
    Q_EMIT closed();
}

void TFrmConfiguracion::storeFieldsIntoEditor() {
    m_engine.accountEditor.usuario = bytes(ui->TxtUsuario->text());
    m_engine.accountEditor.contrasena = bytes(ui->TxtContrasena->text());
}

void TFrmConfiguracion::copyFieldsIntoOptions() {
    Options& o = m_engine.options;
    const std::array<QLineEdit*, 9> phrases{ui->TxtF1, ui->TxtF2, ui->TxtF3, ui->TxtF4, ui->TxtF5,
                                            ui->TxtF6, ui->TxtF7, ui->TxtF8, ui->TxtF9};
    for (size_t i = 0; i < phrases.size(); ++i)
        o.Frases[i] = bytes(phrases[i]->text());
    o.CaseSensitive = ui->CheckSensible->isChecked();
    o.ProxyHost = bytes(ui->ComboHost->currentText());
    o.ProxyPort = bytes(ui->ComboPort->currentText());
    o.ProxyUser = bytes(ui->TxtProxyLogin->text());
    o.ProxyPass = bytes(ui->TxtProxyPass->text());
    o.Sonido1 = ui->CheckSonidoEnviado->isChecked();
    o.Sonido2 = ui->CheckSonidoNoEnviado->isChecked();
    o.SonidoRuta1 = bytes(ui->TxtSonidoEnviado->text());
    o.SonidoRuta2 = bytes(ui->TxtSonidoNoEnviado->text());
    o.BringToFront = ui->CheckFrente->isChecked();
}

void TFrmConfiguracion::refreshFromModel() {
    refreshAccounts();

    const Options& o = m_engine.options;
    const std::array<QLineEdit*, 9> phrases{ui->TxtF1, ui->TxtF2, ui->TxtF3, ui->TxtF4, ui->TxtF5,
                                            ui->TxtF6, ui->TxtF7, ui->TxtF8, ui->TxtF9};
    for (size_t i = 0; i < phrases.size(); ++i)
        setLine(phrases[i], text(o.Frases[i]));
    setChecked(ui->CheckSensible, o.CaseSensitive);

    setEditText(ui->ComboHost, text(o.ProxyHost));
    setEditText(ui->ComboPort, text(o.ProxyPort));
    setLine(ui->TxtProxyLogin, text(o.ProxyUser));
    setLine(ui->TxtProxyPass, text(o.ProxyPass));

    setChecked(ui->CheckSonidoEnviado, o.Sonido1);
    setChecked(ui->CheckSonidoNoEnviado, o.Sonido2);
    setLine(ui->TxtSonidoEnviado, text(o.SonidoRuta1));
    setLine(ui->TxtSonidoNoEnviado, text(o.SonidoRuta2));
    ui->TxtSonidoEnviado->setEnabled(o.Sonido1);
    ui->BotonExaminarSonidoEnviado->setEnabled(o.Sonido1);
    ui->TxtSonidoNoEnviado->setEnabled(o.Sonido2);
    ui->BotonExaminarSonidoNoEnviado->setEnabled(o.Sonido2);
    setChecked(ui->CheckFrente, o.BringToFront);
}

// ---- Accounts ---------------------------------------------------------------------------------------------------

void TFrmConfiguracion::refreshAccounts() {
    const AccountEditor& ed = m_engine.accountEditor;
    {
        const QSignalBlocker block(ui->ComboServer);
        QStringList shown;
        for (int i = 0; i < ui->ComboServer->count(); ++i)
            shown << ui->ComboServer->itemText(i);
        if (shown != ed.comboServer) {
            ui->ComboServer->clear();
            ui->ComboServer->addItems(ed.comboServer);
        }
        ui->ComboServer->setCurrentIndex(ed.serverPos);
    }
    {
        const QSignalBlocker block(ui->ComboCuenta);
        ui->ComboCuenta->setCurrentIndex(ed.cuentaPos);
    }
    setLine(ui->TxtUsuario, text(ed.usuario));
    setLine(ui->TxtContrasena, text(ed.contrasena));
    QString info = text(ed.serverInfo);
    info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui->ServerInfo->setText(info);
}

void TFrmConfiguracion::ComboServerChange(int index) {
    if (index < 0)
        return;
    storeFieldsIntoEditor();
    m_engine.ComboServerChanged(index);
    refreshAccounts();
}

void TFrmConfiguracion::ComboCuentaChange(int index) {
    if (index < 0)
        return;
    storeFieldsIntoEditor();
    m_engine.ComboCuentaChanged(index);
    refreshAccounts();
}

bool TFrmConfiguracion::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        AccountEditor& ed = m_engine.accountEditor;
        if (watched == ui->TxtUsuario) {
            ed.usuario = bytes(ui->TxtUsuario->text());
            ed.storeUser();
        } else if (watched == ui->TxtContrasena) {
            ed.contrasena = bytes(ui->TxtContrasena->text());
            ed.storePassword();
        } else if (watched == ui->ComboServer || watched == ui->ComboCuenta) {
            storeFieldsIntoEditor();
            ed.storeBoth();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint())) {
            if (watched == ui->Label19)
                m_engine.Label19Click();
            else if (watched == ui->PanColorFondo)
                PanColorFondoClick();
            else if (watched == ui->PanColorLetra)
                PanColorLetraClick();
            else if (watched == ui->Image1)
                Q_EMIT playSound(ui->TxtSonidoEnviado->text());
            else if (watched == ui->Image2)
                Q_EMIT playSound(ui->TxtSonidoNoEnviado->text());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Abbreviations ----------------------------------------------------------------------------------------------

QList<QByteArray> TFrmConfiguracion::listLines() const {
    QList<QByteArray> lines;
    lines.reserve(ui->ListAbr->count());
    for (int i = 0; i < ui->ListAbr->count(); ++i)
        lines << bytes(ui->ListAbr->item(i)->text());
    return lines;
}

QStringList TFrmConfiguracion::abbreviationLines() const {
    QStringList lines;
    for (int i = 0; i < ui->ListAbr->count(); ++i)
        lines << ui->ListAbr->item(i)->text();
    return lines;
}

void TFrmConfiguracion::setAbbreviationLines(const QStringList& lines) {
    QList<QByteArray> sorted;
    sorted.reserve(lines.size());
    for (const QString& line : lines)
        sorted << bytes(line);
    SortAbbreviationLines(sorted);
    showLines(sorted);
}

void TFrmConfiguracion::showLines(const QList<QByteArray>& sortedLines) {
    {
        const QSignalBlocker block(ui->ListAbr);
        ui->ListAbr->clear();
        for (const QByteArray& line : sortedLines)
            ui->ListAbr->addItem(text(line));
        ui->ListAbr->setCurrentItem(nullptr);
    }
    ListAbrClick();
}

void TFrmConfiguracion::ListAbrClick() {
    const QList<QListWidgetItem*> selected = ui->ListAbr->selectedItems();
    const bool any = !selected.isEmpty();
    ui->BotonModificar->setEnabled(any);
    ui->BotonBorrar->setEnabled(any);
    if (!any) {
        ui->TxtSinAbreviar->clear();
        ui->TxtAbreviada->clear();
        return;
    }
    // The fields show the pair as the table reads it: a line without "--->" has an empty word.
    const QString line = selected.first()->text();
    const int split = line.indexOf(kSeparator);
    ui->TxtSinAbreviar->setText(split < 0 ? QString() : line.left(split));
    ui->TxtAbreviada->setText(split < 0 ? QString() : line.mid(split + kSeparator.size()));
}

void TFrmConfiguracion::BotonAnadirClick() {
    const QString word = ui->TxtSinAbreviar->text();
    const QString abbreviation = ui->TxtAbreviada->text();
    if (!word.isEmpty() && !abbreviation.isEmpty()) {
        // The list shows what will be saved: characters outside the code page become "?" here already.
        const QByteArray line = bytes(word + kSeparator + abbreviation);
        ui->ListAbr->insertItem(SortedInsertPosition(listLines(), line), text(line));
        ui->TxtSinAbreviar->clear();
        ui->TxtAbreviada->clear();
    }
    ui->TxtSinAbreviar->setFocus();
}

void TFrmConfiguracion::BotonModificarClick() {
    const QList<QListWidgetItem*> selected = ui->ListAbr->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = ui->ListAbr->row(selected.first());
    const QByteArray line = bytes(ui->TxtSinAbreviar->text() + kSeparator + ui->TxtAbreviada->text());
    QList<QByteArray> others = listLines();
    others.removeAt(row);
    const int pos = SortedInsertPosition(others, line);
    {
        const QSignalBlocker block(ui->ListAbr);
        delete ui->ListAbr->takeItem(row);
        ui->ListAbr->insertItem(pos, text(line));
        ui->ListAbr->setCurrentRow(pos);
    }
    ListAbrClick();
}

void TFrmConfiguracion::BotonBorrarClick() {
    const QList<QListWidgetItem*> selected = ui->ListAbr->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = ui->ListAbr->row(selected.first());
    {
        const QSignalBlocker block(ui->ListAbr);
        delete ui->ListAbr->takeItem(row);
        ui->ListAbr->clearSelection();
        if (row < ui->ListAbr->count())
            ui->ListAbr->setCurrentRow(row);
        else
            ui->ListAbr->setCurrentItem(nullptr);
    }
    ListAbrClick();
}

void TFrmConfiguracion::MenuCargarAbrClick() {
    const QString path = askOpenAbbreviations();
    if (path.isEmpty())
        return;
    QByteArray content;
    if (ReadWholeFile(path, content) != FileRead::Read) {
        showFileError(
            QStringLiteral("No se pudo leer el archivo de abreviaturas:\n%1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QList<QByteArray> lines = ReadAbbreviationLines(content);
    SortAbbreviationLines(lines);
    showLines(lines);
}

void TFrmConfiguracion::MenuGuardarAbrClick() {
    const QString path = askSaveAbbreviations();
    if (path.isEmpty())
        return;
    if (!WriteFileAtomically(path, WriteAbbreviationLines(listLines()), false))
        showFileError(
            QStringLiteral("No se pudo guardar el archivo de abreviaturas:\n%1").arg(QDir::toNativeSeparators(path)));
}

// ---- Colours ----------------------------------------------------------------------------------------------------

QColor TFrmConfiguracion::toQColor(unsigned bgr) {
    return Appearance::toQColor(bgr);
}

unsigned TFrmConfiguracion::fromQColor(const QColor& colour) {
    return Appearance::fromQColor(colour);
}

void TFrmConfiguracion::showPanels(unsigned back, unsigned text) {
    m_panelBack = back;
    m_panelText = text;
    ui->PanColorFondo->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border: 1px solid gray; }").arg(toQColor(back).name()));
    ui->PanColorLetra->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border: 1px solid gray; }").arg(toQColor(text).name()));
}

void TFrmConfiguracion::setColours(unsigned back, unsigned text) {
    showPanels(back, text);
    CurrentBackColour = back;
    CurrentTextColour = text;
    m_engine.options.ColorFondo = back;
    m_engine.options.ColorLetra = text;
    applyColors(back, text);
    Q_EMIT colorsChanged(back, text);
}

void TFrmConfiguracion::PanColorFondoClick() {
    if (const std::optional<unsigned> c = askColour())
        setColours(*c, m_panelText);
}

void TFrmConfiguracion::PanColorLetraClick() {
    if (const std::optional<unsigned> c = askColour())
        setColours(m_panelBack, *c);
}

void TFrmConfiguracion::BotonRestablecerClick() {
    setColours(0, 65535);
}

void TFrmConfiguracion::applyColors(unsigned back, unsigned text) {
    for (int i = 0; i < ui->Tabs->count(); ++i)
        Appearance::paintChildren(ui->Tabs->widget(i), back, text);
}

// ---- Proxy and sounds -------------------------------------------------------------------------------------------

void TFrmConfiguracion::BtnAutoProxyClick() {
    const SystemProxy proxy = readSystemProxy();
    Options& o = m_engine.options;
    o.ProxyHost = proxy.host;
    o.ProxyPort = proxy.port;
    o.UsarProxy = proxy.enabled;
    setEditText(ui->ComboHost, text(proxy.host));
    setEditText(ui->ComboPort, text(proxy.port));
    Q_EMIT useProxyChanged(proxy.enabled);
}

void TFrmConfiguracion::browseSound(bool sent) {
    const QString path = askSoundFile();
    if (path.isEmpty())
        return;
    (sent ? ui->TxtSonidoEnviado : ui->TxtSonidoNoEnviado)->setText(path);
}

void TFrmConfiguracion::TimerActualizarTimer() {
    TimerActualizar->stop();
    if (m_engine.options.Autoactualizar)
        Q_EMIT versionCheckRequested();
}
