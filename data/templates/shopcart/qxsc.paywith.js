// The shop's qxsc.paywith script.
