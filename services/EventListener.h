// How custom controls report to their owners: an event name and its argument, both as text.
#pragma once

#include <string>

class CWnd;

class IEventListener {
public:
    virtual ~IEventListener() = default;
    // `sender` is the control's window; receivers compare `event` and ignore what they do not know.
    virtual void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) = 0;
};
