#pragma once
// A component that runs on a connection it is given. A data module hands its connection to
// every component it owns through this interface when its connection changes, so no
// component is reached by property name.

class TQuorSQLConnection;

class IQuorDBConnectionUser {
public:
    virtual ~IQuorDBConnectionUser() = default;
    virtual void SetDBConnection(TQuorSQLConnection *connection) = 0;
};
