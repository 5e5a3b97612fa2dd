#pragma once

#include "controls/dialogs.h"

// Answers the program's dialogs for the lifetime of the object, in place of
// a person.
class ScopedDialogResponder
{
public:
    explicit ScopedDialogResponder(Dialogs::Responder responder) : m_previous(Dialogs::responder())
    {
        Dialogs::setResponder(std::move(responder));
    }
    ~ScopedDialogResponder() { Dialogs::setResponder(std::move(m_previous)); }
    ScopedDialogResponder(const ScopedDialogResponder &) = delete;
    ScopedDialogResponder &operator=(const ScopedDialogResponder &) = delete;

private:
    Dialogs::Responder m_previous;
};

