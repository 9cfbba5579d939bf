#pragma once

#include <QByteArray>
#include <array>

// The longest pause between the sends of a send to several, in seconds.
constexpr int MaxPausaEnvios = 3600;

// The options that menus and the configuration window show and the engine reads. Defaults are those of a
// fresh start.
struct Options {
    // Menu check items.
    bool Tray = true;            // "Icono al lado del reloj"
    bool SiempreVisible = false; // "Siempre visible"
    bool Abreviar = true;        // "Abreviar mientras se escribe"
    bool Autoactualizar = true;  // "Autoactualizar"
    bool UsarProxy = false;      // "Usar Proxy"
    bool SaveLog = false;        // "Guardar SMS enviados"
    bool Autocompletar = true;   // "Autocompletar números de teléfono"
    int MailTimeoutSeconds = 30; // how long each reply line of the mail server may take

    // Main window.
    int Top = 0;
    int Left = 0;
    // The colour scheme in effect (0x00BBGGRR): every window paints its fields from it.
    unsigned ColorFondo = 0;     // black
    unsigned ColorLetra = 65535; // yellow
    QByteArray Skin;

    // Configuration window.
    bool CaseSensitive = true;
    bool BringToFront = true;
    std::array<QByteArray, 9> Frases;
    QByteArray ProxyHost;
    QByteArray ProxyPort;
    QByteArray ProxyUser;
    QByteArray ProxyPass;
    QByteArray SonidoRuta1;
    QByteArray SonidoRuta2;
    bool Sonido1 = false;
    bool Sonido2 = false;
    int PausaEnvios = 3; // "Pausa entre envíos": seconds between the sends of a send to several

    // Send log window geometry.
    int LogTop = 0;
    int LogLeft = 0;
    int LogHeight = 343;
    int LogWidth = 619;

    // Seconds an exchange may go without receiving a byte.
    int TimeoutSeconds = 60;
};
