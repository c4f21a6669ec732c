#pragma once

// Told how far plug-in loading has got, so a load bar can follow it.
class PluginManagerClient
{
public:
    // fraction 0..1 of the plug-in folders handled so far.
    virtual void onLoadProgress(float fraction) = 0;

protected:
    ~PluginManagerClient() = default;
};
