#include "contactfiles.h"

#include "base/atomicfile.h"
#include "base/cp1252.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// ---- Text ---------------------------------------------------------------------------------------------------------

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// UTF-8 (with or without its byte order mark), or else Windows-1252.
QString decodeFile(const QByteArray& bytes) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    if (const auto text = decodeUtf8(body))
        return *text;
    return Cp1252::toUnicode(body);
}

// A field of the book holds one line.
QByteArray bookText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Cp1252::fromUnicode(text.trimmed());
}

// Keeps the digits and the signs of a number, without the blanks and marks that group them. A Spanish mobile
// written with its country code keeps its nine digits, the form the recipient field completes and the log names.
QByteArray bookNumber(QString text) {
    text = text.trimmed();
    if (text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        text = text.mid(4);
    QString out;
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/') ||
            c == QLatin1Char('(') || c == QLatin1Char(')'))
            continue;
        out += c;
    }
    static const QRegularExpression spanishMobile(QStringLiteral("^(?:\\+34|0034)(6[0-9]{8})$"));
    if (const QRegularExpressionMatch m = spanishMobile.match(out); m.hasMatch())
        out = m.captured(1);
    return Cp1252::fromUnicode(out);
}

// Lower case without accents, for comparing column headers.
QString plain(const QString& text) {
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    }
    return out.simplified();
}

// ---- vCard --------------------------------------------------------------------------------------------------------

QString escapeVCard(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Content lines end in CR LF and are folded after 75 bytes, never inside a character.
void appendLine(QByteArray& out, const QString& line) {
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype limit = 75;
    while (bytes.size() - start > limit) {
        qsizetype cut = start + limit;
        while (cut > start && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74; // the folding blank counts
    }
    out += bytes.mid(start);
    out += "\r\n";
}

QString unescapeVCard(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        out += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
    }
    return out;
}

// The components of a structured value, split at the separators that are not escaped.
QStringList splitComponents(const QString& value) {
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts << unescapeVCard(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts << unescapeVCard(current);
    return parts;
}

QByteArray decodeQuotedPrintable(const QString& value) {
    const QByteArray in = value.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += in.at(i);
    }
    return out;
}

struct Property {
    QString name;       // upper case, without a group
    QStringList params; // upper case, "TYPE=CELL" as "CELL"
    QString charset;
    bool quotedPrintable = false;
    QString value;
};

Property parseProperty(const QString& line) {
    Property p;
    // The value begins after the first colon outside a quoted parameter value.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return p;
    p.value = line.mid(colon + 1);
    QStringList head = line.left(colon).split(QLatin1Char(';'));
    QString name = head.takeFirst().trimmed().toUpper();
    p.name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    for (const QString& param : std::as_const(head)) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : param.left(eq).trimmed().toUpper();
        QString value = (eq < 0 ? param : param.mid(eq + 1)).trimmed();
        value.remove(QLatin1Char('"'));
        if (key == QLatin1String("CHARSET")) {
            p.charset = value;
        } else if (key == QLatin1String("ENCODING") || key.isEmpty()) {
            if (value.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0)
                p.quotedPrintable = true;
            else if (key.isEmpty())
                p.params << value.toUpper();
        } else {
            for (const QString& v : value.split(QLatin1Char(',')))
                p.params << v.trimmed().toUpper();
        }
    }
    if (p.quotedPrintable) {
        const QByteArray bytes = decodeQuotedPrintable(p.value);
        std::optional<QString> text;
        if (!p.charset.isEmpty()) {
            QStringDecoder decoder(p.charset.toLatin1().constData());
            if (decoder.isValid()) {
                QString decoded = decoder.decode(bytes);
                if (!decoder.hasError())
                    text = decoded;
            }
        }
        if (!text)
            text = decodeUtf8(bytes);
        p.value = text ? *text : Cp1252::toUnicode(bytes);
    }
    return p;
}

struct Card {
    QString fn;
    QStringList n;
    QString note;
    QString tel;
    int telRank = 4; // 0 mobile and preferred, 1 mobile, 2 preferred, 3 any
    bool hasTel = false;
};

void addCard(const Card& card, ContactImport& out) {
    QString name = card.fn.trimmed();
    if (name.isEmpty() && !card.n.isEmpty()) {
        // family; given; additional; prefixes; suffixes
        QStringList parts;
        for (int i : {3, 1, 2, 0, 4}) {
            const QString part = card.n.value(i).trimmed();
            if (!part.isEmpty())
                parts << part;
        }
        name = parts.join(QLatin1Char(' '));
    }
    const QByteArray number = card.hasTel ? bookNumber(card.tel) : QByteArray();
    if (number.isEmpty()) {
        ++out.skipped;
        return;
    }
    out.rows.append(Agenda::MakeRow(bookText(name), number, bookText(card.note)));
}

// ---- CSV ----------------------------------------------------------------------------------------------------------

QChar guessSeparator(const QString& text) {
    int counts[3] = {0, 0, 0};
    const QChar candidates[3] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted) {
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
        }
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

QList<QStringList> parseCsv(const QString& text, QChar separator) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false; // the record has begun
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == separator) {
            record << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (any || !field.isEmpty()) {
                record << field;
                records << record;
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

// The column names the usual programs write, plain; those this reader takes and those it leaves.
const char* const kNameColumns[] = {
    "nombre", "name", "full name", "display name", "nombre completo", "nombre y apellidos", "contacto", "contact"};
const char* const kGivenColumns[] = {"first name", "given name", "nombre de pila"};
const char* const kAdditionalColumns[] = {"middle name", "additional name", "segundo nombre"};
const char* const kFamilyColumns[] = {"last name", "family name", "apellidos", "apellido", "surname"};
// The mobile first, then the others.
const char* const kPhoneColumns[] = {
    "mobile phone",   "mobile",          "movil",          "telefono movil", "celular", "cell phone", "phone 1 - value",
    "telefono",       "phone",           "primary phone",  "numero",         "number",  "tel",        "home phone",
    "business phone", "phone 2 - value", "phone 3 - value"};
const char* const kInfoColumns[] = {"inf. adicional", "informacion adicional", "informacion",  "notes", "note", "notas",
                                    "nota",           "comentarios",           "observaciones"};
const char* const kOtherColumns[] = {"title",
                                     "suffix",
                                     "nickname",
                                     "apodo",
                                     "yomi name",
                                     "given name yomi",
                                     "additional name yomi",
                                     "family name yomi",
                                     "name prefix",
                                     "name suffix",
                                     "initials",
                                     "short name",
                                     "maiden name",
                                     "birthday",
                                     "cumpleanos",
                                     "fecha de nacimiento",
                                     "gender",
                                     "location",
                                     "language",
                                     "occupation",
                                     "hobby",
                                     "sensitivity",
                                     "priority",
                                     "subject",
                                     "billing information",
                                     "directory server",
                                     "mileage",
                                     "group membership",
                                     "grupo",
                                     "grupos",
                                     "categories",
                                     "categorias",
                                     "email",
                                     "e-mail",
                                     "e-mail address",
                                     "e-mail 2 address",
                                     "e-mail 3 address",
                                     "correo",
                                     "correo electronico",
                                     "direccion",
                                     "address",
                                     "home address",
                                     "business address",
                                     "company",
                                     "empresa",
                                     "organization",
                                     "organizacion",
                                     "department",
                                     "departamento",
                                     "job title",
                                     "cargo",
                                     "puesto",
                                     "web page",
                                     "website",
                                     "sitio web",
                                     "pagina web",
                                     "fax",
                                     "business fax",
                                     "home fax",
                                     "pager",
                                     "other phone",
                                     "telefono del trabajo",
                                     "telefono particular",
                                     "otro telefono"};

template <size_t N> int findColumn(const QStringList& header, const char* const (&names)[N]) {
    for (const char* name : names) {
        const qsizetype at = header.indexOf(QString::fromUtf8(name));
        if (at >= 0)
            return int(at);
    }
    return -1;
}

template <size_t N> bool isOneOf(const QString& plainCell, const char* const (&names)[N]) {
    return findColumn(QStringList{plainCell}, names) == 0;
}

bool knownColumn(const QString& plainCell) {
    static const QRegularExpression numbered(
        QStringLiteral("^(phone|e-mail|address|organization|website|relation|event|custom field|im|external id) "
                       "[0-9]+ - [a-z ]+$"));
    return plainCell.isEmpty() || numbered.match(plainCell).hasMatch() || isOneOf(plainCell, kNameColumns) ||
           isOneOf(plainCell, kGivenColumns) || isOneOf(plainCell, kAdditionalColumns) ||
           isOneOf(plainCell, kFamilyColumns) || isOneOf(plainCell, kPhoneColumns) ||
           isOneOf(plainCell, kInfoColumns) || isOneOf(plainCell, kOtherColumns);
}

// A cell that begins like a formula is read by spreadsheets as one and run; the leading apostrophe makes it text.
// A plain number ("+34600000001") stays a number.
bool looksLikeFormula(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\+?[0-9]+$"));
    if (text.isEmpty() || number.match(text).hasMatch())
        return false;
    const QChar c = text.at(0);
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// The importer drops the mark again.
QString withoutFormulaMark(const QString& cell) {
    return cell.startsWith(QLatin1Char('\'')) && looksLikeFormula(cell.mid(1)) ? cell.mid(1) : cell;
}

QString csvField(QString text) {
    if (looksLikeFormula(text))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')) && text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

ContactFileKind ContactFileKindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("vcf"))
        return ContactFileKind::VCard;
    if (suffix == QLatin1String("csv"))
        return ContactFileKind::Csv;
    return ContactFileKind::Unknown;
}

QByteArray ExportVCard(const AgendaRows& rows) {
    QByteArray out;
    for (const AgendaRow& r : rows) {
        const QString name = escapeVCard(Cp1252::toUnicode(r.Name));
        appendLine(out, QStringLiteral("BEGIN:VCARD"));
        appendLine(out, QStringLiteral("VERSION:3.0"));
        appendLine(out, QStringLiteral("FN:") + name);
        appendLine(out, QStringLiteral("N:;") + name + QStringLiteral(";;;"));
        appendLine(out, QStringLiteral("TEL;TYPE=CELL:") + escapeVCard(Cp1252::toUnicode(r.number())));
        if (!r.info().isEmpty())
            appendLine(out, QStringLiteral("NOTE:") + escapeVCard(Cp1252::toUnicode(r.info())));
        appendLine(out, QStringLiteral("END:VCARD"));
    }
    return out;
}

QByteArray ExportCsv(const AgendaRows& rows) {
    QString out = QStringLiteral("Nombre,Teléfono,Inf. Adicional\r\n");
    for (const AgendaRow& r : rows) {
        out += csvField(Cp1252::toUnicode(r.Name)) + QLatin1Char(',') + csvField(Cp1252::toUnicode(r.number())) +
               QLatin1Char(',') + csvField(Cp1252::toUnicode(r.info())) + QStringLiteral("\r\n");
    }
    // The byte order mark makes spreadsheets read the accents right.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

ContactImport ImportVCard(const QByteArray& bytes) {
    ContactImport result;
    const QString text = decodeFile(bytes);
    // Unfold: a line break followed by a blank or a tab continues the line.
    QStringList lines;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!lines.isEmpty() && (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))))
            lines.last() += line.mid(1);
        else
            lines << line;
    }
    std::optional<Card> card;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Quoted-printable values of older cards go on after a soft line break ("=" at the end).
        if (line.contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)) {
            while (line.endsWith(QLatin1Char('=')) && i + 1 < lines.size()) {
                line.chop(1);
                line += lines.at(++i);
            }
        }
        const Property p = parseProperty(line);
        if (p.name == QLatin1String("BEGIN") &&
            p.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            card = Card();
        } else if (p.name == QLatin1String("END") && card) {
            addCard(*card, result);
            card.reset();
        } else if (!card) {
            continue;
        } else if (p.name == QLatin1String("FN")) {
            card->fn = unescapeVCard(p.value);
        } else if (p.name == QLatin1String("N")) {
            card->n = splitComponents(p.value);
        } else if (p.name == QLatin1String("NOTE")) {
            card->note = unescapeVCard(p.value);
        } else if (p.name == QLatin1String("TEL")) {
            const bool mobile = p.params.contains(QLatin1String("CELL"));
            const bool preferred = p.params.contains(QLatin1String("PREF"));
            const int rank = mobile ? (preferred ? 0 : 1) : (preferred ? 2 : 3);
            const QString value = unescapeVCard(p.value);
            if (!bookNumber(value).isEmpty() && rank < card->telRank) {
                card->tel = value;
                card->telRank = rank;
                card->hasTel = true;
            }
        }
    }
    return result;
}

ContactImport ImportCsv(const QByteArray& bytes) {
    ContactImport result;
    const QString text = decodeFile(bytes);
    QList<QStringList> records = parseCsv(text, guessSeparator(text));
    if (records.isEmpty())
        return result;

    for (QStringList& record : records) {
        for (QString& cell : record)
            cell = withoutFormulaMark(cell);
    }
    QStringList header;
    for (const QString& cell : records.first())
        header << plain(cell);
    const int name = findColumn(header, kNameColumns);
    const int given = findColumn(header, kGivenColumns);
    const int additional = findColumn(header, kAdditionalColumns);
    const int family = findColumn(header, kFamilyColumns);
    QList<int> phones; // the mobile first, then the others
    for (const char* n : kPhoneColumns) {
        const qsizetype at = header.indexOf(QString::fromUtf8(n));
        if (at >= 0)
            phones << int(at);
    }
    const int info = findColumn(header, kInfoColumns);
    // A first record of data may hold a header word ("nota"): the line is a header only when every cell is a known
    // column name.
    const bool hasHeader =
        (name >= 0 || given >= 0 || family >= 0 || !phones.isEmpty() || info >= 0) &&
        std::all_of(header.cbegin(), header.cend(), [](const QString& cell) { return knownColumn(cell); });
    if (hasHeader)
        records.removeFirst();

    for (const QStringList& r : std::as_const(records)) {
        QString fullName;
        QByteArray number;
        QString note;
        if (hasHeader) {
            fullName = r.value(name);
            if (fullName.trimmed().isEmpty()) {
                QStringList parts;
                for (int at : {given, additional, family}) {
                    if (!r.value(at).trimmed().isEmpty())
                        parts << r.value(at).trimmed();
                }
                fullName = parts.join(QLatin1Char(' '));
            }
            for (int at : std::as_const(phones)) {
                number = bookNumber(r.value(at));
                if (!number.isEmpty())
                    break;
            }
            note = r.value(info);
        } else {
            fullName = r.value(0);
            number = bookNumber(r.value(1));
            note = r.value(2);
        }
        if (number.isEmpty()) {
            ++result.skipped;
            continue;
        }
        result.rows.append(Agenda::MakeRow(bookText(fullName), number, bookText(note)));
    }
    return result;
}

bool ImportContacts(const QString& path, ContactImport& result) {
    const ContactFileKind kind = ContactFileKindOf(path);
    QByteArray bytes;
    if (kind == ContactFileKind::Unknown || ReadWholeFile(path, bytes) != FileRead::Read)
        return false;
    result = kind == ContactFileKind::VCard ? ImportVCard(bytes) : ImportCsv(bytes);
    return true;
}

bool ExportContacts(const QString& path, const AgendaRows& rows) {
    switch (ContactFileKindOf(path)) {
    case ContactFileKind::VCard:
        return WriteFileAtomically(path, ExportVCard(rows), true);
    case ContactFileKind::Csv:
        return WriteFileAtomically(path, ExportCsv(rows), true);
    case ContactFileKind::Unknown:
        break;
    }
    return false;
}
