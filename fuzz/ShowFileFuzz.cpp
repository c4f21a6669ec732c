// Show files come from anywhere (mail, a USB stick, another program): the
// engine opens arbitrary bytes as a show, then saves what loaded. Whatever
// loaded must survive its own save: opening that save and saving again gives
// the same bytes.
//
// The six effects are loaded, so plug-in identifiers in the file resolve as
// in the program. A show that names an OSC port or a patch makes the engine
// start its inputs and outputs; their sockets are refused (NoSockets.cpp).


#include <cstdint>
#include <cstdlib>

#include "Engine.h"
#include "FuzzSupport.h"
#include "ProgramEngine.h"

namespace
{
OffscreenStage g_stage;
Engine* g_engine = nullptr;
QString g_input, g_first, g_second;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_engine = fuzzsupport::startProgramEngine(&g_stage);
    g_input = fuzzsupport::scratchFile("input.xml");
    g_first = fuzzsupport::scratchFile("first.xml");
    g_second = fuzzsupport::scratchFile("second.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzsupport::writeFile(g_input, data, size))
        fuzzsupport::fault("cannot write the input");
    g_engine->openShow(g_input);
    g_engine->saveShow(g_first);
    g_engine->openShow(g_first);
    g_engine->saveShow(g_second);
    const QByteArray first = fuzzsupport::readFile(g_first);
    const QByteArray second = fuzzsupport::readFile(g_second);
    if (first != second)
        fuzzsupport::fault("a loaded show does not survive its own save", first, second);
    return 0;
}
