#pragma once
// Tokenizer of the engine's expression language (filters).
#include <QString>

#include <vector>

enum class TTarnTokenKind { String, Number, Identifier, Reserved, Symbol };

struct TTarnToken {
  TTarnTokenKind kind;
  QString text;  // strings without quotes (doubled quotes undone); reserved words upper-cased
};

class TTarnParser {
 public:
  // Splits the expression into tokens; throws ETarnError with the tokenizer's message.
  static std::vector<TTarnToken> Tokenize(const QString& expression);
  static bool IsReservedWord(const QString& upper);
};
