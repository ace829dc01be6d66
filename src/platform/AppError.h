#pragma once
#include <QString>
#include <stdexcept>

// An operation that cannot go on throws this with the Ukrainian text the user will read;
// the command that started the operation catches it and shows the text.
class TAppError : public std::runtime_error {
public:
  explicit TAppError(const QString& message)
      : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& message() const { return FMessage; }

private:
  QString FMessage;
};
