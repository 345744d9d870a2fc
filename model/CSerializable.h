#pragma once

class CArchive;

// Common base of the program's objects: one Serialize writes or reads, depending on the archive.
class CSerializable {
public:
    virtual ~CSerializable() = default;
    virtual void Serialize(CArchive& ar) = 0;

protected:
    CSerializable() = default;
    CSerializable(const CSerializable&) = default;
    CSerializable& operator=(const CSerializable&) = default;
};
