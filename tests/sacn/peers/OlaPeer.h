#pragma once

#include <string>
#include <vector>

#include "PeerProcess.h"

// OLA's daemon as a test peer: a configuration folder of its own with only
// the E1.31 plug-in, bound to one address of the test's namespace, run as the
// unprivileged user it insists on, and driven through OLA's command-line
// clients.
class OlaPeer
{
public:
    struct Config
    {
        std::string ip;            // the E1.31 plug-in's interface address
        std::string revision = "0.46"; // "0.2" speaks the draft protocol
        std::string instanceName;  // the source name of what it sends
        std::string cid;           // the component identifier of what it sends
        int ports = 2;             // input and output ports of the device
    };

    OlaPeer() = default;
    ~OlaPeer();
    OlaPeer(const OlaPeer&) = delete;
    OlaPeer& operator=(const OlaPeer&) = delete;

    // Starts the daemon and waits until its E1.31 device is up.
    bool start(const Config& config, std::string* error);
    void stop();

    int deviceId() const { return m_deviceId; }
    // Patches an input (E1.31 receive) or output (E1.31 send) port.
    bool patch(bool input, int port, int universe, std::string* error);
    std::string log() const;

    // Everything a client needs in one run: bounded, output captured.
    static int runClient(const std::vector<std::string>& argv, std::string* output = nullptr,
                         std::string* errors = nullptr);
    // The frames of one universe in an ola_recorder show file: a line per
    // frame, "<universe> <v>,<v>,...", between lines of delays.
    static std::vector<std::vector<int>> recordedFrames(const std::string& show, int universe);
    // Slot values as ola_streaming_client reads a frame from its input.
    static std::string commaList(const std::vector<int>& values);

private:
    PeerProcess m_daemon;
    std::string m_configDir;
    std::string m_logPath;
    int m_deviceId = -1;
};
