#pragma once

#include <QException>
#include <QString>

// A failure whose message is ready to show to the user, unchanged.
// Thrown across QtConcurrent tasks, hence a QException.
class ProfileError : public QException
{
public:
    explicit ProfileError(QString message);
    QString message;

    // What the interface shows; subclasses with their own descriptions override it.
    virtual QString description() const { return message; }

    const char *what() const noexcept override;
    void raise() const override { throw *this; }
    ProfileError *clone() const override { return new ProfileError(*this); }

private:
    QByteArray m_utf8;
};
