#pragma once
// How the reading of an answer's body stands after the bytes that came.

enum class YRBodyRead {
  /// More bytes are needed.
  More,
  /// The body is whole.
  Ended,
  /// It cannot be read on; the reader says why.
  Failed,
  /// A chunk size line without a hexadecimal digit; the reader says so.
  NoSize,
  /// Bytes that the document has no room for.
  TooLarge,
};
