// The shop's qxsc.custform script.
