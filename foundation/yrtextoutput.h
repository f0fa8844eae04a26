#pragma once
// Output streams for printing a page into one text: one that only counts
// the bytes, and one that writes into a text of its own, sized beforehand
// and handed over by Take without a copy. A printed page can hold a checked
// document of many megabytes; a std::ostringstream would copy it each time
// its text doubled, and once more to hand it out.

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

/// Counts what is written to it.
class YRByteCounter : public std::ostream {
 public:
  YRByteCounter() : std::ostream(&buffer_) {}
  std::size_t Count() const { return buffer_.count; }

 private:
  class Buffer : public std::streambuf {
   public:
    std::size_t count = 0;

   protected:
    int_type overflow(int_type byte) override {
      if (!traits_type::eq_int_type(byte, traits_type::eof())) ++count;
      return traits_type::not_eof(byte);
    }
    std::streamsize xsputn(const char*, std::streamsize bytes) override {
      count += static_cast<std::size_t>(bytes);
      return bytes;
    }
  };

  Buffer buffer_;
};

/// Writes into a text with room for `expected` bytes.
class YRTextOutput : public std::ostream {
 public:
  explicit YRTextOutput(std::size_t expected) : std::ostream(&buffer_) {
    buffer_.text.reserve(expected);
  }

  /// What was written; the stream is empty afterwards.
  std::string Take() { return std::move(buffer_.text); }

 private:
  class Buffer : public std::streambuf {
   public:
    std::string text;

   protected:
    int_type overflow(int_type byte) override {
      if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        text.push_back(traits_type::to_char_type(byte));
      }
      return traits_type::not_eof(byte);
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
      text.append(bytes, static_cast<std::string::size_type>(count));
      return count;
    }
  };

  Buffer buffer_;
};
