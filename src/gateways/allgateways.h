#pragma once

#include "engine/gateway.h"

// Every service, in the order of the "&Servidores" menu.
GatewayList AllGateways();
