#pragma once
// The three engine adapters behind CreateXmlWriterDocument.

#include "platform/xml/xml_writer.h"

std::unique_ptr<TXmlWriterDocument> CreatePugixmlDocument();
std::unique_ptr<TXmlWriterDocument> CreateTinyxml2Document();
std::unique_ptr<TXmlWriterDocument> CreateLibxml2Document();
