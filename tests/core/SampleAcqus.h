// An acqus as the instruments write it, with every value the result list shows: comments in CMT1 and
// CMT3, an acquisition date and a positive polarity. For the tests that search files of it.
#pragma once

#include <string>

namespace quillmere {

inline const std::string kSpectrum =
    "##TITLE= Parameter file\r\n##$CMT1= <Bacillus Subtilis>\r\n##$CMT2= <>\r\n##$CMT3= <Plate 7>\r\n"
    "##$AQ_DATE= <2019-05-14T10:11:12.000+02:00>\r\n##$POLARI= 1\r\n##END=\r\n";

}  // namespace quillmere
