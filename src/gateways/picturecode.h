#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class SendContext;

// The picture codes of SMSya (JPEG) and Marbella (GIF): the picture is taken from the raw answer, written as
// "codigo.bmp" in the data folder and shown from there by the code window.
enum class PictureKind { Jpeg, Gif };

// What follows the first CR LF CR LF of a raw answer; empty when there is no header end.
QByteArray PictureBody(const QByteArray& answer);
// A JPEG decoded with libjpeg; a null image when the bytes are not a JPEG it can read.
QImage DecodeJpeg(const QByteArray& bytes);
// The picture in the bytes, by the site's format; a null image when they are not such a picture.
QImage DecodePicture(const QByteArray& bytes, PictureKind kind);
QString PictureCodePath(const QString& dataDir);

enum class PictureStatus { Saved, NotAPicture, NotSaved };
// Decodes the picture of a raw answer and replaces "codigo.bmp" with it.
PictureStatus SavePictureCode(const QByteArray& answer, PictureKind kind, const QString& dataDir);
// The failure detail of the outcome when the picture could not be read or kept.
QByteArray PictureFailureDetail(PictureStatus status);

// What the code window answered: its result word ("Aceptar", "Cancelar" or "Recargar") and the code text it keeps.
struct CodeReply {
    QByteArray word;
    QByteArray code;
};

enum class CodeAsked { Answered, Failed, Stopped };
// Keeps the picture of the answer just read as "codigo.bmp" and asks for the code in it. Failed: the picture could
// not be read or kept, and the send has been ended with the reason. Stopped: the send was stopped while the window
// was open; nothing more is to be done.
CodeAsked AskPictureCode(SendContext& c, PictureKind kind, bool reloadAllowed, CodeReply& reply);
