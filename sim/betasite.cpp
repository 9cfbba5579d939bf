#include "betasite.h"

#include "simsigning.h"

BetaSite::BetaSite() {
    program = "Tarvelo beta: programa de prueba del simulador, no ejecutable.\n";
    for (int line = 1; program.size() < 40000; ++line)
        program += "Linea " + QByteArray::number(line) + " de la beta del simulador.\n";
}

SimResponse BetaSite::handle(const SimRequest& request) {
    SimResponse response;
    response.headers << "Content-Type: application/octet-stream";
    if (request.path == "/tarvelo/beta.exe") {
        response.body = program;
        return response;
    }
    if (request.path == "/tarvelo/beta.exe.sig" && signatureServed) {
        response.body = (signature.isEmpty() ? SignWithSimKey(program) : signature) + "\n";
        return response;
    }
    return SimResponse::notFound(request.path);
}
