#pragma once

class TQxLower
{
public:
    int Count() const;
    // Its body is in the generator library.
    int Upward() const;
};
