#pragma once

class EndpointDirectory;
class SimServer;

// Adds every simulated site under the host names of its endpoint sections.
void AddAllSites(SimServer& server, const EndpointDirectory& endpoints);
