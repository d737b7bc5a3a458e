#pragma once

#include "vx/hwl2/Assignment.h"

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include <memory>
#include <string>

namespace VX::HWL2::DETAIL
{

struct tByName
{
};
struct tByControlId
{
};
struct tBySection
{
};

/// The assignments of a page: unique by control name (the walking order), unique by control id (hashed:
/// every control event looks its assignment up, and nothing walks them in id order), and grouped by
/// device section. Keys are never changed in place: a section change goes through `modify`.
class AssignmentStore
    : public boost::multi_index_container<
          std::shared_ptr<Assignment>,
          boost::multi_index::indexed_by<
              boost::multi_index::ordered_unique<
                  boost::multi_index::tag<tByName>,
                  boost::multi_index::const_mem_fun<Assignment, const std::string&,
                                                    &Assignment::getControlID>>,
              boost::multi_index::hashed_unique<
                  boost::multi_index::tag<tByControlId>,
                  boost::multi_index::const_mem_fun<Assignment, unsigned, &Assignment::getControlIndex>>,
              boost::multi_index::ordered_non_unique<
                  boost::multi_index::tag<tBySection>,
                  boost::multi_index::const_mem_fun<Assignment, unsigned, &Assignment::getControlSection>>>>
{
};

} // namespace VX::HWL2::DETAIL
