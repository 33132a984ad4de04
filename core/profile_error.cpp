/*
 * Keeps the message in UTF-8 too, so what() returns a pointer valid as long as the exception.
 */
#include "core/profile_error.h"

ProfileError::ProfileError(QString message) : message(std::move(message)), m_utf8(this->message.toUtf8()) {}

const char *ProfileError::what() const noexcept
{
    return m_utf8.constData();
}
