#pragma once

#include <QException>
#include <QString>

namespace bv::core {

// Base of every domain failure. The message is the sentence shown to the user; it may be empty for
// errors that only a programmer or a malformed file can cause (such as a JSON value of the wrong type).
class Error : public QException
{
public:
    explicit Error(QString message = {});

    const QString& message() const { return m_message; }
    const char* what() const noexcept override;

    void raise() const override { throw *this; }
    Error* clone() const override { return new Error(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Subclasses override raise() and clone() so that a failure crossing a QFuture keeps its type.
#define BV_DECLARE_ERROR(Name)                                                                                         \
    class Name : public Error                                                                                          \
    {                                                                                                                  \
    public:                                                                                                            \
        using Error::Error;                                                                                            \
        void raise() const override { throw *this; }                                                                   \
        Name* clone() const override { return new Name(*this); }                                                       \
    }

// A document, file or code that does not follow its format; the message names the fault.
BV_DECLARE_ERROR(FormatError);
// An action that cannot proceed in the current state of the workspace or document.
BV_DECLARE_ERROR(StateError);
// A JSON value that is missing or of another type than its key requires.
BV_DECLARE_ERROR(TypeError);
// A value outside the names or forms an operation accepts (an unknown enumeration name, say).
BV_DECLARE_ERROR(InvalidArgumentError);
// A number or index outside its allowed range.
BV_DECLARE_ERROR(RangeError);
// A failure to load something the application needs (a library, a file, a stored state).
BV_DECLARE_ERROR(LoadError);

#undef BV_DECLARE_ERROR

} // namespace bv::core
