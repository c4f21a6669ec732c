#pragma once

// One row of the OSC address table: which block takes the address, which of
// its parameters it sets and what kind of argument it expects
// (OscValue::EnumType, 1 to 4).
struct OscAddressEntry
{
    const char* address;
    int layer; // -1 for the global block, else 0 to 3
    int parameter;
    int type;
};
