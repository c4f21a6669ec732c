#pragma once

#include "NotificationManager.h"

// Receives the batched notifications. The map is valid only during the call;
// read what changed from the engine itself.
class NotificationClient
{
public:
    virtual ~NotificationClient() = default;
    virtual void notify(const NotificationManager::NotificationMap& notifications) = 0;
};
