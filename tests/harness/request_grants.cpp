#include "tests/harness/request_grants.h"

// Defined here only, out of line: a second definition anywhere else fails the link of every test.
struct RequestGrantForTests {
    static RequestGrant Make(UserRequest request);
};

RequestGrant RequestGrantForTests::Make(UserRequest request)
{
    return RequestGrant(request);
}

namespace zephal::test {

RequestGrant GrantFor(UserRequest request)
{
    return RequestGrantForTests::Make(request);
}

}  // namespace zephal::test
