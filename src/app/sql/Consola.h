#pragma once

// tarvixwms-sql's standard output and error, set up for as long as the
// object lives (main's whole run).
//
// On Windows both are switched to binary mode, so that the bytes written
// are the bytes that arrive: a CSV line's CR LF stays CR LF (a text-mode
// stream would make it CR CR LF), and a file or a pipe gets the very bytes
// it gets on any other system (UTF-8). When either is a console, that
// console shows UTF-8 meanwhile (its output code page is set to UTF-8 and
// given back at the end, or when Ctrl+C ends the program). Elsewhere
// nothing changes.
class ConsolaUtf8
{
public:
    ConsolaUtf8();
    ~ConsolaUtf8();
    ConsolaUtf8(const ConsolaUtf8 &) = delete;
    ConsolaUtf8 &operator=(const ConsolaUtf8 &) = delete;
};
